#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/RectTransform.h"

namespace testsupport {

// Whether two rectangles share any area; touching edges do not.
inline bool overlaps(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Whether `o` is `ancestor` or lies somewhere under it.
inline bool under(const engine::GameObject& o, const engine::GameObject& ancestor) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

} // namespace testsupport
