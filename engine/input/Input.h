#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class UIButton;
class UIPanel;

enum class Key {
    Space, Left, Right, A, D, Escape, Enter, F11, GamepadA, GamepadB, GamepadX,
    Up, Down, DpadLeft, DpadRight, DpadUp, DpadDown,
    // The digit keys of the top row and the keypad alike, in order from 0.
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Backspace,
    P, GamepadStart
};

// The digit key for 0..9.
inline Key digitKey(int digit) { return static_cast<Key>(static_cast<int>(Key::Digit0) + digit); }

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

    // Hands this frame's pointer events and key presses to the UI buttons:
    // down goes to the topmost active, interactable button under the pointer;
    // up goes back to the button that pointer went down on, and clicks it when
    // still over it. A key press presses and releases the topmost button that
    // lists it as a shortcut. A shown modal panel (see UIPanel) narrows all of
    // that to its own buttons.
    //
    // Arrows and the d-pad move the focus over the topmost modal panel's
    // buttons, or over the screen's when no modal panel shows but a panel with
    // keyboardFocus does; otherwise they stay free for steering. The focus
    // goes to the nearest button centre in the arrow's half-plane whose
    // rectangle overlaps the focused one's across the arrow (its beam), or
    // failing one to the nearest in the half-plane, and stays put at the
    // edge. While a button has the focus, Enter and the pad's A press it
    // instead of their shortcuts. A button that goes out of sight
    // (it or a panel over it hidden) loses the focus for good: a card shown
    // again starts with no focus, so the first arrow lands on its first
    // focus and Enter means what it did at the card's first showing.
    void routePointers(Engine& engine);

    // The focused button, or null when none is, or it can no longer be pressed,
    // lies outside the topmost modal panel, or has been out of sight since it
    // got the focus.
    UIButton* focused(const Engine& engine) const;
    // Moves a focus ring that shows onto `button`, say onto the answer of a
    // message that just appeared, so Enter answers it; with no ring showing
    // (a pointer or touch player) nothing changes.
    void moveShownFocus(const Engine& engine, UIButton& button);
    // The shown modal panel drawn last, or null.
    UIPanel* topmostModal(const Engine& engine) const;
    bool modalShown() const { return modalShown_; }

    // UIPanel calls this when it is attached.
    void registerPanel(UIPanel& panel);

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
    struct Pressed {
        int pointer;
        class UIButton* button;
        ObjectHandle object;
    };
    std::vector<Pressed> pressed_;
    struct Panel {
        UIPanel* panel;
        ObjectHandle object;
    };
    mutable std::vector<Panel> panels_;
    UIButton* focus_ = nullptr;
    ObjectHandle focusObject_{};
    // The focused button's showings when it got the focus.
    std::uint32_t focusShowing_ = 0;
    // Set by routePointers: a modal panel showed after this frame's input.
    bool modalShown_ = false;
    bool windowAway_ = false;
    std::uint64_t windowDepartures_ = 0;
    int screenshotRequests_ = 0;

    void pressKey(Engine& engine, Key key);
    void routePointer(Engine& engine, const PointerEvent& e);
    bool moveFocus(Engine& engine, Vec2 direction);
    void setFocus(UIButton& button);
};

// Fills the Input at the start of every frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Engine& engine, Input& input) = 0;
};

} // namespace engine
