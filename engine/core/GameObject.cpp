/*
 * Implements an object's place in the hierarchy: its tag, layer, active state, parent and
 * transform. Position, angles and scale are stored relative to the parent, and world values are
 * computed by walking up the parents on demand. Changes travel the other way: setters write the
 * local value, then transformChanged tells physics about each body in the subtree. Poses coming
 * from physics enter through setPoseFromBody, which skips that report for the object itself.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {

Mat3 scaleMatrix(Vec3 s) {
    Mat3 m;
    m.m[0][0] = s.x;
    m.m[1][1] = s.y;
    m.m[2][2] = s.z;
    return m;
}

// Divides the cofactors, transposed, by the determinant. A determinant of exactly zero, as when a
// parent is scaled to 0 on one axis, returns false and leaves out untouched. For a diagonal of 2,
// 4, 1 the determinant is 8 and the first entry is 4 / 8 = 0.5.
bool inverse(const Mat3& a, Mat3& out) {
    const auto& m = a.m;
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (det == 0.f) return false;
    const float inv = 1.f / det;
    out.m[0][0] = c00 * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = c01 * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = c02 * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

} // namespace

GameObject::GameObject(Engine& engine, ObjectHandle handle, std::string name, std::uint64_t order)
    : engine_(&engine), handle_(handle), name_(std::move(name)), order_(order) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    // Must come before tagChanged, which reads the new tag from the object and gets the old one as
    // an argument.
    tag_ = std::move(tag);
    engine_->tagChanged(*this, old);
}

void GameObject::setLayer(int layer) {
    // Out-of-range layers are pulled in, not refused: 20 becomes 15.
    layer = std::clamp(layer, 0, 15);
    if (layer == layer_) return;
    layer_ = layer;
    if (body_) engine_->physics().objectLayerChanged(*this);
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

// An object is active only if its own flag and all its ancestors' flags are set. Children depend
// on this result alone, so when it is unchanged the subtree needs no visit.
void GameObject::refreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) ++showings_;
    if (body_) engine_->physics().objectActiveChanged(*this);
    for (GameObject* c : children_) c->refreshActiveInHierarchy();
}

// With keepWorld false the local values stay and the world pose shifts with the new parent. With
// it true they are recomputed to hold the old world pose.
void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    MJ_CHECK(!parent || parent->engine_ == engine_, "an object parented under an object of another engine");
    // Walking up from the new parent finds cycles, which would make the recursive world lookups
    // endless.
    for (GameObject* p = parent; p; p = p->parent_)
        MJ_CHECK(p != this, "an object parented under itself or under its own child");
    // Must be read before relinking, while the old parent still defines the world pose.
    const WorldPose before = worldPose();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        Vec3 s = before.scale;
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3; a zero parent axis gives 0
            // instead of a division by zero.
            s = {ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0};
        }
        localScale_ = s;
        setEulerAngles(eulerFromRotation(before.rotation));
        setPosition(before.position);
    }
    refreshActiveInHierarchy();
    // Needed even after the setters above, since localScale_ was written directly and they report
    // no scale change.
    transformChanged(true);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Rebuilt on first use after a change, so whoever writes localEuler_ must also set
// localRotationDirty_.
const Mat3& GameObject::localRotation() const {
    if (localRotationDirty_) {
        localRotation_ = rotationFromEuler(localEuler_);
        localRotationDirty_ = false;
    }
    return localRotation_;
}

// Keeps rotation apart from linear, which also holds the scales: angles need the pure rotation,
// while child positions need both.
GameObject::WorldPose GameObject::worldPose() const {
    const Mat3& r = localRotation();
    if (!parent_) return {r, r * scaleMatrix(localScale_), localScale_, localPosition_};
    const WorldPose p = parent_->worldPose();
    return {p.rotation * r, p.linear * r * scaleMatrix(localScale_),
            {p.scale.x * localScale_.x, p.scale.y * localScale_.y, p.scale.z * localScale_.z},
            p.linear * localPosition_ + p.position};
}

// The object's own rotation and scale play no part. Under an unrotated parent at x = 10 with scale
// 2, a local x of 3 gives 2 * 3 + 10 = 16.
Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    const WorldPose p = parent_->worldPose();
    return p.linear * localPosition_ + p.position;
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    const WorldPose p = parent_->worldPose();
    Mat3 inv;
    // Undoes position(): (16 - 10) / 2 = 3. A parent flattened to zero scale cannot be inverted,
    // so the object lands on the parent's origin.
    setLocalPosition(inverse(p.linear, inv) ? inv * (world - p.position) : Vec3{});
}

void GameObject::setLocalPosition(Vec3 local) {
    localPosition_ = local;
    transformChanged(false);
}

Mat3 GameObject::worldRotation() const {
    if (!parent_) return localRotation();
    return parent_->worldRotation() * localRotation();
}

Vec3 GameObject::eulerAngles() const {
    if (!parent_) return localEuler_;
    const Mat3 parentRot = parent_->worldRotation();
    // Returns the angles as they were set, without a trip through a matrix that could give an
    // equivalent but different triple.
    if (parentRot.isIdentity()) return localEuler_;
    return eulerFromRotation(parentRot * localRotation());
}

void GameObject::setEulerAngles(Vec3 worldDegrees) {
    if (parent_) {
        const Mat3 parentRot = parent_->worldRotation();
        if (!parentRot.isIdentity()) {
            // A rotation's transpose is its inverse, so this removes the parent's turn: a world
            // angle of 120 about z under a parent turned 90 leaves 30.
            setLocalEulerAngles(eulerFromRotation(parentRot.transposed() * rotationFromEuler(worldDegrees)));
            return;
        }
    }
    setLocalEulerAngles(worldDegrees);
}

void GameObject::setLocalEulerAngles(Vec3 degrees) {
    localEuler_ = degrees;
    localRotationDirty_ = true;
    transformChanged(false);
}

void GameObject::setLocalScale(Vec3 scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    transformChanged(true);
}

// Multiplies axis by axis and ignores rotation, so it is not exact when a rotated child sits under
// an unevenly scaled parent.
Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

// The delta turns with the object but is not scaled, so its length is in world units.
void GameObject::translateSelf(Vec3 delta) { setPosition(position() + worldRotation() * delta); }

void GameObject::transformChanged(bool scaleChanged) {
    if (body_) {
        if (scaleChanged) engine_->physics().objectScaled(*this);
        engine_->physics().objectMoved(*this);
    }
    // Goes on through objects without a body, since a descendant may have one.
    for (GameObject* c : children_) c->transformChanged(scaleChanged);
}

// Writes the fields directly, because the setters would report the pose straight back to the
// physics that supplied it. Only the world z angle is replaced; without writeAngle the local
// rotation stays.
void GameObject::setPoseFromBody(Vec3 world, float angleDegrees, bool writeAngle) {
    if (parent_) {
        const WorldPose p = parent_->worldPose();
        Mat3 inv;
        localPosition_ = inverse(p.linear, inv) ? inv * (world - p.position) : Vec3{};
    } else {
        localPosition_ = world;
    }
    if (writeAngle) {
        Vec3 e = eulerAngles();
        e.z = angleDegrees;
        if (!parent_) {
            localEuler_ = e;
            localRotationDirty_ = true;
        } else {
            const Mat3 parentRot = parent_->worldRotation();
            localEuler_ = eulerFromRotation(parentRot.transposed() * rotationFromEuler(e));
            localRotationDirty_ = true;
        }
    }
    // The children moved along with this object, and physics has yet to hear of it for their
    // bodies.
    for (GameObject* c : children_) c->transformChanged(false);
}

void GameObject::attach(std::unique_ptr<Component> component, bool wantsFrame, bool wantsPhysics) {
    // Stays valid after the move below, which hands over the pointer and leaves the component in
    // place.
    Component& c = *component;
    c.object_ = this;
    c.engine_ = engine_;
    components_.push_back(std::move(component));
    // Runs with object_ and engine_ already set, and before the engine is told about the
    // component.
    c.onAttach();
    engine_->componentAttached(c, wantsFrame, wantsPhysics);
}

void GameObject::startRoutine(Routine routine) { engine_->startRoutine(*this, std::move(routine)); }

} // namespace engine
