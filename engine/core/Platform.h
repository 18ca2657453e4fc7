#pragma once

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

} // namespace engine
