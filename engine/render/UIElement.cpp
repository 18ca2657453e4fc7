/*
 * Gives the element the RectTransform its object already has, or adds one.
 */
#include "engine/render/UIElement.h"

#include "engine/core/GameObject.h"

namespace engine {

void UIElement::onAttach() {
    rect_ = gameObject().getComponent<RectTransform>();
    if (!rect_) rect_ = &gameObject().addComponent<RectTransform>();
}

} // namespace engine
