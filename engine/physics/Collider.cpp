/*
 * Holds the settings of box and circle colliders and tells the physics world when one changes.
 * Setters for shape, trigger, density and material store the value and then call changed(), upon
 * which PhysicsWorld asks makeShape() for a new shape, unless the object is still being built.
 * Layer changes only refresh the collision filters.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Box2D cannot take empty shapes; a collider scaled to nothing keeps a sliver.
constexpr float kMinExtent = 0.0005f;
} // namespace

void Collider::onAttach() { engine().physics().colliderAttached(*this); }
void Collider::onDetach() { engine().physics().colliderDetached(*this); }
void Collider::changed() { engine().physics().colliderChanged(*this); }

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    changed();
}

int Collider::layer() const { return ownLayer_ >= 0 ? ownLayer_ : gameObject().layer(); }

// Clamped because layers are bits of a 16-bit mask, and because a negative ownLayer_ means the
// object's layer: -3 is stored as 0.
void Collider::setLayer(int layer) {
    ownLayer_ = std::clamp(layer, 0, 15);
    engine().physics().objectLayerChanged(gameObject());
}

void Collider::useObjectLayer() {
    ownLayer_ = -1;
    engine().physics().objectLayerChanged(gameObject());
}

void Collider::setOffset(Vec2 offset) {
    offset_ = offset;
    changed();
}

void Collider::setDensity(float density) {
    density_ = std::max(0.f, density);
    changed();
}

void Collider::setSharedMaterial(PhysicsMaterialRef material) {
    material_ = std::move(material);
    changed();
}

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    changed();
}

// SetAsBox takes half sizes: width 2 at scale -3 gives 3. The extents drop the sign but the offset
// keeps it, so a mirrored object carries its box to the other side.
bool BoxCollider::makeShape(Vec3 scale, b2PolygonShape& box, b2CircleShape&, const b2Shape*& chosen) const {
    const float hx = std::max(kMinExtent, std::fabs(size_.x * scale.x) * 0.5f);
    const float hy = std::max(kMinExtent, std::fabs(size_.y * scale.y) * 0.5f);
    box.SetAsBox(hx, hy, {offset().x * scale.x, offset().y * scale.y}, 0);
    chosen = &box;
    return true;
}

void CircleCollider::setRadius(float radius) {
    radius_ = std::max(0.f, radius);
    changed();
}

// Radius 0.5 at scale (2, -3) gives 1.5, while the offset still scales by each axis on its own.
bool CircleCollider::makeShape(Vec3 scale, b2PolygonShape&, b2CircleShape& circle, const b2Shape*& chosen) const {
    const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
    circle.m_radius = std::max(kMinExtent, radius_ * s);
    circle.m_p = {offset().x * scale.x, offset().y * scale.y};
    chosen = &circle;
    return true;
}

} // namespace engine
