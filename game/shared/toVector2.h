#pragma once

#include "engine/core/Math.h"

namespace game {

// The engine's positions are 3D; the play field is 2D.
class toVector2 {
public:
    toVector2() = delete;
    // x and y of `vec3`; z is dropped.
    static engine::Vec2 toTheVector2(engine::Vec3 vec3) { return {vec3.x, vec3.y}; }
};

} // namespace game
