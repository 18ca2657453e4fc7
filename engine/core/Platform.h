/*
 * Maps the build target, or a system name given at run time, to a PlatformName; whatever is
 * neither Android nor iOS becomes Other.
 */
#pragma once

#include <string_view>

namespace engine {

enum class PlatformName { Android, IPhone, Other };

inline PlatformName currentPlatform() {
#if defined(__ANDROID__)
    return PlatformName::Android;
#elif defined(__APPLE__) && defined(__IPHONE_OS_VERSION_MIN_REQUIRED)
    return PlatformName::IPhone;
#else
    return PlatformName::Other;
#endif
}

// The system named as SDL_GetPlatform() names it ("Android", "iOS", ...).
inline PlatformName platformNamed(std::string_view sdlName) {
    // The match is exact and case-sensitive, so "android" gives Other.
    if (sdlName == "Android") return PlatformName::Android;
    if (sdlName == "iOS") return PlatformName::IPhone;
    return PlatformName::Other;
}

} // namespace engine
