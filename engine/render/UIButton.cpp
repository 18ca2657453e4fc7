#include "engine/render/UIButton.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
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

void UIButton::pointerDown() {
    if (!interactable) return;
    ++pressedBy_;
    fire(onPointerDown);
}

void UIButton::pointerUp(bool releasedOver) {
    if (pressedBy_ > 0) --pressedBy_;
    if (!interactable) return;
    fire(onPointerUp);
    if (releasedOver) fire(onClick);
}

void UIButton::click() {
    if (interactable) fire(onClick);
}

} // namespace engine
