#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Key.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class Input;
class UIButton;
class UIPanel;
struct PointerEvent;

// Hands the input's queued pointer events and key presses to the UI buttons,
// and keeps the keyboard focus over them. One per engine (Engine::ui()).
class UIRouter {
public:
    explicit UIRouter(Engine& engine) : engine_(engine) {}
    UIRouter(const UIRouter&) = delete;
    UIRouter& operator=(const UIRouter&) = delete;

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
    //
    // Tells the input at the end whether a modal panel shows.
    void route(Input& input);

    // The focused button, or null when none is, or it can no longer be pressed,
    // lies outside the topmost modal panel, or has been out of sight since it
    // got the focus.
    UIButton* focused() const;
    // Moves a focus ring that shows onto `button`, say onto the answer of a
    // message that just appeared, so Enter answers it; with no ring showing
    // (a pointer or touch player) nothing changes.
    void moveShownFocus(UIButton& button);
    // The shown modal panel drawn last, or null.
    UIPanel* topmostModal() const;

    // UIPanel calls this when it is attached.
    void registerPanel(UIPanel& panel);

private:
    struct Pressed {
        int pointer;
        UIButton* button;
        ObjectHandle object;
    };
    struct Panel {
        UIPanel* panel;
        ObjectHandle object;
    };

    void pressKey(Key key);
    void routePointer(const PointerEvent& e);
    bool moveFocus(Vec2 direction);
    void setFocus(UIButton& button);

    Engine& engine_;
    std::vector<Pressed> pressed_;
    mutable std::vector<Panel> panels_;
    UIButton* focus_ = nullptr;
    ObjectHandle focusObject_{};
    // The focused button's showings when it got the focus.
    std::uint32_t focusShowing_ = 0;
};

} // namespace engine
