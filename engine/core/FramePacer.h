#pragma once

#include <cstdint>

namespace engine {

// Keeps a windowed game from running more frames than are shown. Frames
// start on a grid `interval` apart, so oversleeping one frame is made up by
// the next; a frame that overran starts the grid again rather than running
// a burst of frames to catch up. Headless runs never use one: their clock is
// simulated and they run as fast as they can.
class FramePacer {
public:
    explicit FramePacer(std::int64_t intervalMicros);

    // The pacing for a window. Without vsync: 60 frames a second. With vsync
    // the presenting already waits for the display; the pacer then stays a
    // little under the display's rate, so it never costs a refresh, and only
    // holds frames back when presenting does not wait (a minimised window, a
    // still screen that is not drawn again).
    static std::int64_t intervalFor(bool vsync, int refreshRateHz);

    // For a frame that ended at `nowMicros` on a steady clock: how long to
    // wait before the next one starts (0 or more).
    std::int64_t delayAfterFrame(std::int64_t nowMicros);
    // Waits that long on the steady clock.
    void waitForNextFrame();

    std::int64_t intervalMicros() const { return interval_; }

private:
    std::int64_t interval_;
    std::int64_t nextStart_ = 0;
    bool started_ = false;
};

} // namespace engine
