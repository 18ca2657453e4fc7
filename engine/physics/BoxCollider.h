#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box, by default the unit square of its object's own space.
class BoxCollider : public Collider {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

private:
    bool makeShape(Vec3 scale, b2PolygonShape& box, b2CircleShape& circle,
                   const b2Shape*& chosen) const override;
    Vec2 size_{1, 1};
};

} // namespace engine
