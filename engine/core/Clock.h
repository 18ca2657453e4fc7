#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Where frame times come from. The engine asks once per frame for the game
// time of the frame about to run, in whole microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nextFrameMicros() = 0;
};

// Frames of exactly 1/fps seconds: frame n ends at n * 1e6 / fps us (integer
// division), so the frames of a 60 fps run alternate 16666 and 16667 us and
// never drift.
class SimulatedClock : public Clock {
public:
    explicit SimulatedClock(int framesPerSecond = 60) : fps_(framesPerSecond) {}
    std::int64_t nextFrameMicros() override {
        ++frame_;
        return frame_ * 1000000 / fps_;
    }

private:
    std::int64_t fps_;
    std::int64_t frame_ = 0;
};

// Wall-clock frames. A long stall (a dragged window, a debugger) counts as at
// most kMaxFrameMicros of game time, so nothing jumps.
class RealClock : public Clock {
public:
    static constexpr std::int64_t kMaxFrameMicros = 100000;
    std::int64_t nextFrameMicros() override {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            started_ = true;
            last_ = now;
            game_ += 16667;
            return game_;
        }
        auto delta = std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count();
        last_ = now;
        if (delta > kMaxFrameMicros) delta = kMaxFrameMicros;
        if (delta < 1) delta = 1;
        game_ += delta;
        return game_;
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
    std::int64_t game_ = 0;
};

} // namespace engine
