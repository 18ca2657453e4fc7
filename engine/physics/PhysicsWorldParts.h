#pragma once
// Private to the physics, for it speaks Box2D: only the PhysicsWorld*.cpp
// files include it, and the test of the public headers leaves it out.

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerField.h"

#include <box2d/box2d.h>

#include <vector>

namespace engine {

struct PhysicsWorld::Field {
    TriggerField triggers;
    // The contacts that began in the field this step, kept between steps
    // for their storage.
    std::vector<TriggerField::Begin> begun;
};

inline b2Transform transformOf(const GameObject& object) {
    const Vec3 p = object.position();
    const float degrees = object.eulerAngles().z;
    b2Rot q;
    // Most things never turn; spare them the sine and cosine.
    if (degrees == 0.f) q.SetIdentity();
    else q.Set(degrees * kDegToRad);
    return b2Transform({p.x, p.y}, q);
}

} // namespace engine
