#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldParts.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

void PhysicsWorld::colliderAttached(Collider& collider) {
    PhysicsBody& pb = ensureBody(collider.gameObject());
    pb.colliders.push_back(&collider);
    // A recipe sets a collider up in several calls; it is made once, at the end.
    if (engine_.building()) return markPending(pb);
    if (pb.pending) return;
    rebuildCollider(pb, collider);
    applyBodyType(pb);
    wakeRestingNeighbours(pb, true);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    PhysicsBody* pb = collider.gameObject().body_;
    if (!pb || pb->pending) return;
    rebuildCollider(*pb, collider);
    applyBodyType(*pb);
    wakeRestingNeighbours(*pb, true);
}

void PhysicsWorld::colliderDetached(Collider& collider) {
    PhysicsBody* pb = collider.gameObject().body_;
    if (!pb) return;
    forgetCollider(*pb, collider);
    std::erase(pb->colliders, &collider);
}

void PhysicsWorld::rigidbodyAttached(Rigidbody& rigidbody) {
    PhysicsBody& pb = ensureBody(rigidbody.gameObject());
    pb.rigidbody = &rigidbody;
    needB2Body(pb);
    rigidbodyChanged(rigidbody);
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& rigidbody) {
    PhysicsBody* pb = rigidbody.gameObject().body_;
    if (!pb) return;
    applyBodyType(*pb);
    if (pb->pending) return;
    // A trigger changes sides when its body starts or stops being simulated.
    for (Collider* c : pb->colliders)
        if (misplaced(*pb, *c)) rebuildCollider(*pb, *c);
}

b2Body* PhysicsWorld::bodyOf(const Rigidbody& rigidbody) {
    PhysicsBody* pb = rigidbody.gameObject().body_;
    if (!pb) return nullptr;
    // A mass asked for inside a build needs the shapes that give it.
    flushPending(*pb);
    return pb->body;
}

void PhysicsWorld::objectMoved(GameObject& object) {
    PhysicsBody* pb = object.body_;
    if (!pb) return;
    bool fieldMoved = false;
    b2Transform xf;
    for (Collider* c : pb->colliders) {
        if (c->fieldSlot_ < 0) continue;
        if (!fieldMoved) xf = transformOf(object);
        fieldMoved = true;
        field_->triggers.move(c->fieldSlot_, xf);
    }
    if (!pb->body) return;
    const Vec3 p = object.position();
    const b2Vec2 before = pb->body->GetPosition();
    pb->body->SetTransform({p.x, p.y}, object.eulerAngles().z * kDegToRad);
    if (pb->body->GetType() == b2_dynamicBody) {
        pb->body->SetAwake(true);
        return;
    }
    // Being built, it wakes its neighbours once, when its shapes are made.
    if (pb->pending) return;
    // A short move stays inside the shapes' padded boxes, so the contacts
    // Box2D already keeps name every body it can reach.
    const b2Vec2 moved = pb->body->GetPosition() - before;
    wakeRestingNeighbours(*pb, moved.Length() > b2_aabbExtension);
}

void PhysicsWorld::objectScaled(GameObject& object) {
    PhysicsBody* pb = object.body_;
    if (!pb || pb->pending) return;
    for (Collider* c : pb->colliders) rebuildCollider(*pb, *c);
}

void PhysicsWorld::objectActiveChanged(GameObject& object) {
    PhysicsBody* pb = object.body_;
    if (!pb) return;
    if (pb->body) pb->body->SetEnabled(object.activeInHierarchy());
    if (pb->pending) return;
    for (Collider* c : pb->colliders) {
        // Box2D forgets a hidden body's contacts; so does the field.
        if (c->fixture_ && !object.activeInHierarchy()) field_->triggers.forgetQuerier(*c);
        if (misplaced(*pb, *c)) rebuildCollider(*pb, *c);
    }
}

void PhysicsWorld::objectLayerChanged(GameObject& object) {
    if (PhysicsBody* pb = object.body_) refilter(*pb);
}

void PhysicsWorld::objectRemoved(GameObject& object) {
    PhysicsBody* pb = object.body_;
    if (!pb) return;
    for (Collider* c : pb->colliders) forgetCollider(*pb, *c);
    if (pb->pending) std::erase(pending_, pb);
    if (pb->dynamicSlot != SIZE_MAX) {
        dynamic_[pb->dynamicSlot] = dynamic_.back();
        dynamic_[pb->dynamicSlot]->dynamicSlot = pb->dynamicSlot;
        dynamic_.pop_back();
    }
    if (pb->body) world_->DestroyBody(pb->body);
    object.body_ = nullptr;
    --objects_;
    delete pb;
}

} // namespace engine
