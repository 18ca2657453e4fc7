#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Everything the recorders saw, in order.
struct EventLog {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    void clear() { lines.clear(); }
};

// A component that writes down every callback it gets and can run a hook in
// each, so a test can act from inside any phase of a frame.
class Recorder : public engine::Component {
public:
    Recorder(EventLog& log, std::string label) : log_(log), label_(std::move(label)) {}

    std::function<void(Recorder&)> onStartHook, onFrameHook, onPhysicsHook;
    std::function<void(Recorder&, engine::Collider&)> onTriggerHook;

    void onCreate() override { log_.add(label_ + ".create"); }
    void onStart() override {
        log_.add(label_ + ".start");
        if (onStartHook) onStartHook(*this);
    }
    void onFrame() override {
        log_.add(label_ + ".frame");
        if (onFrameHook) onFrameHook(*this);
    }
    void onPhysicsStep() override {
        log_.add(label_ + ".physics");
        if (onPhysicsHook) onPhysicsHook(*this);
    }
    void onTriggerBegin(engine::Collider& other) override {
        log_.add(label_ + ".trigger:" + other.gameObject().name());
        if (onTriggerHook) onTriggerHook(*this, other);
    }

    const std::string& label() const { return label_; }
    EventLog& log() const { return log_; }

private:
    EventLog& log_;
    std::string label_;
};

// A renderer that only notes that drawing happened.
class RecordingRenderer : public engine::Renderer {
public:
    explicit RecordingRenderer(EventLog& log) : log_(log) {}
    void draw(engine::Engine&) override { log_.add("draw"); }

private:
    EventLog& log_;
};

inline void runFrames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.runFrame();
}

// Lines that start with `prefix`, in order.
inline std::vector<std::string> linesStartingWith(const EventLog& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Waits `seconds` of game time, then notes the frame it resumed in.
inline engine::Routine waitThenMark(float seconds, std::uint64_t& resumedAtFrame, engine::Engine& e) {
    co_await engine::wait(seconds);
    resumedAtFrame = e.frameIndex();
}

} // namespace testsupport
