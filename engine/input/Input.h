#pragma once

#include "engine/core/Key.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Engine;

struct PointerEvent {
    enum class Kind { Down, Up };
    Kind kind;
    int pointer; // a finger, or the mouse
    Vec2 position; // reference layout pixels, origin top-left
};

// What the player is doing this frame: axes, held keys and pointer events.
// A back end (or a test script) fills it at the start of each frame.
class Input {
public:
    // -1 to 1; an axis nobody set reads 0, and every axis reads 0 while a
    // modal panel shows.
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value);
    // False for every key while a modal panel shows.
    bool keyHeld(Key key) const;
    void setKeyHeld(Key key, bool held);

    void pushPointer(PointerEvent event) { pointerEvents_.push_back(event); }
    // A key or pad button went down this frame (held state is separate).
    void pushKeyPress(Key key) { keyPresses_.push_back(key); }

    // The player asked for a screenshot (F12). Not a key press: no button
    // and no modal panel may take it; the program collects the requests.
    void requestScreenshot() { ++screenshotRequests_; }
    // The requests made since the last call.
    int takeScreenshotRequests() { return std::exchange(screenshotRequests_, 0); }

    // This frame's pointer events and key presses, in the order they came,
    // for the UI to route (see UIRouter); the queue starts again empty.
    std::vector<PointerEvent> takePointerEvents() { return std::exchange(pointerEvents_, {}); }
    std::vector<Key> takeKeyPresses() { return std::exchange(keyPresses_, {}); }
    // Whether a modal panel shows after this frame's input: the UI router
    // says so, and the axes and held keys then read neutral.
    void setModalShown(bool shown) { modalShown_ = shown; }
    bool modalShown() const { return modalShown_; }

    // Whether the player has left the window, as the window back end reports
    // it: it lost the focus it once had, or is minimised or hidden. Each
    // change from present to away counts one departure, so a reader that
    // compares counts misses none, even one that came and went between two
    // of its looks. Without a window nobody ever leaves.
    void setWindowAway(bool away);
    bool windowAway() const { return windowAway_; }
    std::uint64_t windowDepartures() const { return windowDepartures_; }

private:
    std::unordered_map<std::string, float> axes_;
    std::unordered_map<int, bool> keys_;
    std::vector<PointerEvent> pointerEvents_;
    std::vector<Key> keyPresses_;
    bool modalShown_ = false;
    bool windowAway_ = false;
    std::uint64_t windowDepartures_ = 0;
    int screenshotRequests_ = 0;
};

// Fills the Input at the start of every frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Engine& engine, Input& input) = 0;
};

} // namespace engine
