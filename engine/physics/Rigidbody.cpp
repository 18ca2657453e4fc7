/*
 * Keeps a body's settings on the component and passes each change to the PhysicsWorld, while
 * velocity, impulse and mass go straight to the Box2D body that bodyOf() returns.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace engine {

void Rigidbody::onAttach() { engine().physics().rigidbodyAttached(*this); }
void Rigidbody::onDetach() {}

void Rigidbody::setBodyType(BodyType type) {
    // Stored before the call, because the world is handed only the component, not the new value.
    type_ = type;
    engine().physics().rigidbodyChanged(*this);
}

Vec2 Rigidbody::velocity() const {
    const b2Vec2 v = engine().physics().bodyOf(*this)->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody::setVelocity(Vec2 v) { engine().physics().bodyOf(*this)->SetLinearVelocity({v.x, v.y}); }

void Rigidbody::applyImpulse(Vec2 impulse) {
    b2Body* b = engine().physics().bodyOf(*this);
    // The last argument wakes a sleeping body; without it Box2D would drop the impulse.
    b->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

void Rigidbody::setGravityScale(float scale) {
    gravityScale_ = scale;
    engine().physics().rigidbodyChanged(*this);
}

void Rigidbody::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    engine().physics().rigidbodyChanged(*this);
}

void Rigidbody::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    engine().physics().rigidbodyChanged(*this);
}

float Rigidbody::mass() const { return engine().physics().bodyOf(*this)->GetMass(); }

} // namespace engine
