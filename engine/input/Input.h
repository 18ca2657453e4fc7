#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;

enum class Key { Space, Left, Right, A, D, Escape, Enter, F11, GamepadA, GamepadB, GamepadX };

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
    // -1 to 1; an axis nobody set reads 0.
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value);
    bool keyHeld(Key key) const;
    void setKeyHeld(Key key, bool held);

    void pushPointer(PointerEvent event) { pointerEvents_.push_back(event); }
    // A key or pad button went down this frame (held state is separate).
    void pushKeyPress(Key key) { keyPresses_.push_back(key); }

    // Hands this frame's pointer events to the UI buttons: down goes to the
    // topmost active, interactable button under the pointer; up goes back to
    // the button that pointer went down on, and clicks it when still over it.
    // A key press presses and releases the topmost button that lists it as a
    // shortcut.
    void routePointers(Engine& engine);

private:
    std::unordered_map<std::string, float> axes_;
    std::unordered_map<int, bool> keys_;
    std::vector<PointerEvent> pointerEvents_;
    std::vector<Key> keyPresses_;
    struct Pressed {
        int pointer;
        class UIButton* button;
        ObjectHandle object;
    };
    std::vector<Pressed> pressed_;
};

// Fills the Input at the start of every frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Engine& engine, Input& input) = 0;
};

} // namespace engine
