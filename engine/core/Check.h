#pragma once

namespace engine {

// A limit a caller must keep, stated where the function is declared, is
// checked at the top of the function with MJ_CHECK. In the Debug and sanitizer
// builds a broken limit stops the program on the spot, naming the limit and
// the place, so that the test or the run that broke it points at the caller.
// In Release the function returns at once instead (with the value given after
// the message, where it returns one), so the game carries on as it always did.
#ifdef NDEBUG
inline constexpr bool kChecksStop = false;
#else
inline constexpr bool kChecksStop = true;
#endif

// Prints "file:line: broken limit: message" to standard error and aborts.
[[noreturn]] void checkFailed(const char* message, const char* file, int line);

} // namespace engine

#define MJ_CHECK(condition, message, ...)                                                    \
    do {                                                                                     \
        if (!(condition)) [[unlikely]] {                                                     \
            if constexpr (::engine::kChecksStop)                                             \
                ::engine::checkFailed(message, __FILE__, __LINE__);                          \
            return __VA_ARGS__;                                                              \
        }                                                                                    \
    } while (false)
