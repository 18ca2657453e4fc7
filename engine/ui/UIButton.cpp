/*
 * Hit-tests a button and runs its callbacks. Attaching registers it with the engine; the router
 * then pairs pointerDown with pointerUp, and the count of held presses links the two.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/Engine.h"
#include "engine/render/UIText.h"

namespace engine {

namespace {
bool labelCovers(const GameObject& o, Vec2 point) {
    for (const GameObject* child : o.children()) {
        // Skipping a nested button skips its whole subtree, so its labels count for that button
        // alone.
        if (!child->activeInHierarchy() || child->getComponent<UIButton>()) continue;
        if (const auto* label = child->getComponent<UIText>();
            label && label->enabled() && label->rect().screenRect().contains(point))
            return true;
        if (labelCovers(*child, point)) return true;
    }
    return false;
}

void fire(const std::vector<UIButton::Callback>& callbacks) {
    // A callback may add callbacks (or load a screen); run the ones there now.
    const auto copy = callbacks;
    for (const auto& cb : copy)
        if (cb) cb();
}
} // namespace

void UIButton::onAttach() {
    UIElement::onAttach();
    engine().registerButton(*this);
}

bool UIButton::covers(Vec2 point) const {
    return rect().screenRect().contains(point) || labelCovers(gameObject(), point);
}

void UIButton::pointerDown() {
    if (!interactable) return;
    ++pressedBy_;
    fire(onPointerDown);
}

void UIButton::pointerUp(bool releasedOver) {
    // Counted down before the interactable test, so a button disabled while held does not stay
    // pressed; the guard absorbs a release whose press was ignored.
    if (pressedBy_ > 0) --pressedBy_;
    if (!interactable) return;
    fire(onPointerUp);
    if (releasedOver) fire(onClick);
}

void UIButton::click() {
    if (interactable) fire(onClick);
}

} // namespace engine
