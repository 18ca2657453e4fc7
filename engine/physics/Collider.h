#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

class b2CircleShape;
class b2Fixture;
class b2PolygonShape;
class b2Shape;

namespace engine {

// A 2D collider on its object's body. A trigger reports contacts and pushes
// nothing. Shapes follow the object's scale; changes take effect at once.
class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    float density() const { return density_; }
    void setDensity(float density);
    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    // The physics layer this collider meets others by: its object's layer,
    // unless it is given one of its own (a coin's solid body rests on the
    // ground while its pick-up trigger meets only the character).
    int layer() const;
    void setLayer(int layer);
    void useObjectLayer();
    void setSharedMaterial(PhysicsMaterialRef material);

    // Box2D's fixture; null for a trigger moved by hand, which is not Box2D's,
    // and until the object that is being built is finished.
    b2Fixture* fixture() const { return fixture_; }

protected:
    void onAttach() override;
    void onDetach() override;
    void changed();

private:
    friend class PhysicsWorld;
    // Writes this collider's shape, in body space, for the given world scale.
    // Returns false when the shape would be empty.
    virtual bool makeShape(Vec3 scale, ::b2PolygonShape& box, ::b2CircleShape& circle,
                           const b2Shape*& chosen) const = 0;

    bool trigger_ = false;
    int ownLayer_ = -1; // -1: the object's
    Vec2 offset_{};
    float density_ = 1.f;
    PhysicsMaterialRef material_;
    b2Fixture* fixture_ = nullptr;
    int fieldSlot_ = -1; // its place in the trigger field, if it is there
};

} // namespace engine
