#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Engine;
class GameObject;

// A timed routine: a coroutine owned by a scene object. Starting one runs its
// first step at once; it then resumes as its awaits allow and ends, with its
// frame freed, when it returns or when its object is removed. Its object is
// one of the starting engine's, and not one whose removal has begun (see
// Engine::startRoutine).
//
//   Routine MoveToPosition(float dist, float time) { ...; co_await nextFrame(); ... }
//   gameObject().startRoutine(MoveToPosition(1, 0.5f));
class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        GameObject* owner = nullptr;
        std::int64_t resumeAtMicros = 0;
        std::uint64_t suspendedFrame = 0;
        bool finished = false; // returned, or its object is gone

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Resumes on the first later frame at which at least `seconds` of game time
// have passed since the wait began.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
inline NextFrame nextFrame() { return NextFrame{}; }

// Seconds as whole microseconds of game time, rounded to the nearest, so that
// 0.03f waits exactly 30000 us and not one microsecond less.
std::int64_t secondsToMicros(double seconds);

} // namespace engine
