/*
 * Works out how long a frame loop should sleep so that frame starts keep to a grid, and does the
 * sleeping.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(std::int64_t intervalMicros) : interval_(std::max<std::int64_t>(1, intervalMicros)) {}

std::int64_t FramePacer::intervalFor(bool vsync, int refreshRateHz) {
    if (!vsync) return 1000000 / 60;
    const int hz = std::clamp(refreshRateHz > 0 ? refreshRateHz : 60, 30, 480);
    // At 60 Hz this gives 15833 µs, shorter than the 16667 µs refresh period, so the sleep ends
    // before the next refresh is due.
    return 1000000 * 95 / (100 * std::int64_t(hz));
}

std::int64_t FramePacer::delayAfterFrame(std::int64_t now) {
    if (!started_) {
        started_ = true;
        nextStart_ = now;
    }
    // On the first call this returns one full interval.
    nextStart_ += interval_;
    if (nextStart_ < now) nextStart_ = now;
    return nextStart_ - now;
}

void FramePacer::waitForNextFrame() {
    using namespace std::chrono;
    const std::int64_t now = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    const std::int64_t delay = delayAfterFrame(now);
    if (delay > 0) std::this_thread::sleep_for(microseconds(delay));
}

} // namespace engine
