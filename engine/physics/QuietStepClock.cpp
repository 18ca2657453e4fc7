#include "engine/physics/QuietStepClock.h"

#include <ctime>
#include <sys/time.h>

namespace engine {

namespace {
thread_local bool tHeld = false;
}

QuietStepClock::QuietStepClock() : wasHeld_(tHeld) { tHeld = true; }
QuietStepClock::~QuietStepClock() { tHeld = wasHeld_; }
bool QuietStepClock::held() { return tHeld; }

} // namespace engine

#if defined(__linux__) && defined(__GLIBC__) && !defined(__USE_TIME_BITS64)
// The C library's own gettimeofday() is clock_gettime(CLOCK_REALTIME) cut to
// microseconds, with an obsolete time zone argument that is only zeroed;
// this one is the same, except while the step holds the clock.
extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict tz) noexcept {
    if (tz) {
        auto* zone = static_cast<struct timezone*>(tz);
        zone->tz_minuteswest = 0;
        zone->tz_dsttime = 0;
    }
    if (engine::tHeld) {
        tv->tv_sec = 0;
        tv->tv_usec = 0;
        return 0;
    }
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return -1;
    tv->tv_sec = now.tv_sec;
    tv->tv_usec = static_cast<suseconds_t>(now.tv_nsec / 1000);
    return 0;
}
#endif
