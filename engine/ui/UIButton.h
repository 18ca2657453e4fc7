#pragma once

#include "engine/core/Key.h"
#include "engine/render/UIElement.h"

#include <functional>
#include <vector>

namespace engine {

// A pressable area. Pointer down and up are reported separately (a move
// button held with one finger); a click is a release over the button that
// the same pointer went down on. A button that is not interactable reports
// nothing. The labels under a button are part of it: a child presses the
// word "Reset" beside the icon as readily as the icon itself.
class UIButton : public UIElement {
public:
    using Callback = std::function<void()>;

    bool interactable = true;
    std::vector<Callback> onClick;
    std::vector<Callback> onPointerDown;
    std::vector<Callback> onPointerUp;
    // Keys and pad buttons that press this button (a press and a release).
    std::vector<Key> shortcuts;

    bool isPressed() const { return pressedBy_ > 0; }
    // The point of the reference layout lies on the button's rectangle or
    // on a shown label under it (not one that belongs to a button further
    // down).
    bool covers(Vec2 point) const;

    // What the pointer routing calls; tests and keyboard shortcuts may too.
    void pointerDown();
    void pointerUp(bool releasedOver);
    void click();

protected:
    void onAttach() override;

private:
    int pressedBy_ = 0;
};

} // namespace engine
