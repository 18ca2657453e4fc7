#pragma once

namespace engine {

// Box2D 2.4 reads the wall clock six times for every island of every step,
// only to fill in a profile that this engine never reads; with a play field
// of coins, each its own island, that is about a sixth of the step. While a
// QuietStepClock is alive on a thread, the wall clock that thread reads
// through gettimeofday() stands at zero; every other thread, and this one
// before and after, reads the real time.
//
// It works by giving the program its own gettimeofday(), which the dynamic
// linker binds Box2D's calls to ahead of the C library's (glibc on Linux
// only; elsewhere this does nothing and Box2D keeps its timers). Nothing in
// Box2D changes, and nothing that Box2D simulates depends on that clock.
class QuietStepClock {
public:
    QuietStepClock();
    ~QuietStepClock();
    QuietStepClock(const QuietStepClock&) = delete;
    QuietStepClock& operator=(const QuietStepClock&) = delete;

    // Whether the clock is held still on this thread.
    static bool held();

private:
    bool wasHeld_;
};

} // namespace engine
