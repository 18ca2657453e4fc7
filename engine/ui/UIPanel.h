#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <functional>

namespace engine {

class UIButton;

// A group of UI objects: the panel's object and everything under it.
//
// A modal panel that is active in the hierarchy takes the player's input:
// pointer presses reach only the buttons under it (a press elsewhere reaches
// nothing), shortcut keys only its own buttons' shortcuts, and axes and held
// keys read neutral, so nothing behind it is steered. Of several shown modal
// panels the one drawn last (created last) is in charge. Escape and the
// pad's B "go back" on that panel: they press its back button, else call
// onBack; with neither they are ordinary shortcuts of its buttons. A button
// pressed before the panel showed still gets its release, but not as a click.
//
// A non-modal panel changes none of that; with `keyboardFocus` it lets the
// arrows and the d-pad move a focus over the screen's buttons, which a
// screen whose arrows steer nothing opts into (a modal panel always does).
class UIPanel : public Component {
public:
    bool modal = false;
    bool keyboardFocus = false;
    std::function<void()> onBack;

    // The button Escape and B press on this panel; it should lie inside it.
    void setBackButton(UIButton& button);
    // Null when none was set or it is gone.
    UIButton* backButton() const;
    // Where the first arrow press puts the focus on this panel (its main
    // action), at every showing; without one the focus starts at the top
    // row's leftmost button.
    void setFirstFocus(UIButton& button);
    UIButton* firstFocus() const;

    // Active, enabled and not being destroyed.
    bool shown() const;
    // The object is the panel's own or lies under it.
    bool holds(const GameObject& object) const;

protected:
    void onAttach() override;

private:
    UIButton* back_ = nullptr;
    ObjectHandle backObject_{};
    UIButton* first_ = nullptr;
    ObjectHandle firstObject_{};
};

} // namespace engine
