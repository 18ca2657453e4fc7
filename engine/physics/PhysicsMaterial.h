#pragma once

#include <memory>

namespace engine {

// Surface settings shared by any number of colliders.
struct PhysicsMaterial {
    float friction = 0.4f;
    float bounciness = 0.f;
};

using PhysicsMaterialRef = std::shared_ptr<const PhysicsMaterial>;

} // namespace engine
