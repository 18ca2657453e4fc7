#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(Rect, Rect) = default;
};

// Where a UI element sits in the reference layout (1280 x 720 pixels, origin
// at the top-left, y down): `position` is its top-left corner relative to the
// nearest ancestor with a RectTransform.
class RectTransform : public Component {
public:
    Vec2 position{};
    Vec2 size{100, 100};

    Rect screenRect() const;

protected:
    void onAttach() override;
};

} // namespace engine
