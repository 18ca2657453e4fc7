#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The date and time of day, for what is kept with a date (the answer
// record) and judged by it. Never for game time: that is Clock's.
class WallClock {
public:
    virtual ~WallClock() = default;
    // Unix time in milliseconds.
    virtual std::int64_t nowMs() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// A clock that reads what it was set to: for tests, and for pictures that
// must come out the same on any day.
class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(std::int64_t ms = 0) : ms_(ms) {}
    std::int64_t nowMs() const override { return ms_; }
    void set(std::int64_t ms) { ms_ = ms; }
    void advance(std::int64_t ms) { ms_ += ms; }

private:
    std::int64_t ms_;
};

} // namespace engine
