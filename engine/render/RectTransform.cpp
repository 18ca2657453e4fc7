/*
 * Places a UI element in the reference layout by adding its position to the rectangle of its
 * nearest ancestor that has one.
 */
#include "engine/render/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void RectTransform::onAttach() { engine().registerRect(*this); }

Rect RectTransform::screenRect() const {
    Vec2 origin = position;
    for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (auto* rt = p->getComponent<RectTransform>()) {
            const Rect parentRect = rt->screenRect();
            origin = origin + Vec2{parentRect.x, parentRect.y};
            // That rectangle already includes its own ancestors; going on would add them twice.
            break;
        }
    }
    return {origin.x, origin.y, size.x, size.y};
}

} // namespace engine
