#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// An orthographic camera looking down the z axis from its object.
class Camera : public Component {
public:
    // Half the visible height in world units.
    float orthographicSize = 5.f;
    Color background{0.5f, 0.8f, 1.f, 1.f};

    // Screen points are in pixels from the bottom-left corner of the drawable
    // area; z is ignored by an orthographic camera.
    Vec3 screenToWorld(Vec3 screenPixels) const;
    Vec3 worldToScreen(Vec3 world) const;
    // Half the visible width and height in world units.
    Vec2 halfExtents() const;
};

} // namespace engine
