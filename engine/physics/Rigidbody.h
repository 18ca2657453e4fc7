#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class BodyType { Static, Kinematic, Dynamic };

// The simulated body of its object: colliders on the same object are its
// shapes. A dynamic body writes its pose back to the object after each step;
// setting the object's position moves the body (a teleport).
class Rigidbody : public Component {
public:
    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType type);
    void makeDynamic() { setBodyType(BodyType::Dynamic); }

    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    // One instantaneous push, in mass times velocity.
    void applyImpulse(Vec2 impulse);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    // A resting body may sleep. Keep it awake when triggers that move by
    // position must see it while it rests.
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void setSleepingAllowed(bool allowed);
    float mass() const;

protected:
    void onAttach() override;
    void onDetach() override;

private:
    friend class PhysicsWorld;
    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1.f;
    bool fixedRotation_ = false;
    bool sleepingAllowed_ = true;
};

} // namespace engine
