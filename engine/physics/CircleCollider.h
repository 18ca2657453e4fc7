#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A circle; its radius grows with the larger of the object's x and y scale.
class CircleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    bool makeShape(Vec3 scale, b2PolygonShape& box, b2CircleShape& circle,
                   const b2Shape*& chosen) const override;
    float radius_ = 0.5f;
};

} // namespace engine
