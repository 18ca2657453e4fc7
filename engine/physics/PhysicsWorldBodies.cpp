// How an object's body and colliders are made, placed and remade: in Box2D,
// in the trigger field, or nowhere.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldParts.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

PhysicsBody& PhysicsWorld::ensureBody(GameObject& object) {
    if (object.body_) return *object.body_;
    auto* pb = new PhysicsBody;
    pb->object = &object;
    object.body_ = pb;
    ++objects_;
    return *pb;
}

b2Body& PhysicsWorld::needB2Body(PhysicsBody& pb) {
    if (pb.body) return *pb.body;
    GameObject& object = *pb.object;
    b2BodyDef def;
    const Vec3 p = object.position();
    def.position = {p.x, p.y};
    def.angle = object.eulerAngles().z * kDegToRad;
    def.type = b2_staticBody;
    def.enabled = object.activeInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&pb);
    pb.body = world_->CreateBody(&def);
    return *pb.body;
}

bool PhysicsWorld::inField(const PhysicsBody& pb, const Collider& c) const {
    // Box2D moves only dynamic bodies; everything else is put where it is
    // told, and a trigger pushes nothing, so it need not be Box2D's at all.
    return c.trigger_ && !(pb.rigidbody && pb.rigidbody->type_ == BodyType::Dynamic);
}

void PhysicsWorld::trackDynamic(PhysicsBody& pb) {
    const bool dynamic = pb.body && pb.body->GetType() == b2_dynamicBody;
    if (dynamic && pb.dynamicSlot == SIZE_MAX) {
        pb.dynamicSlot = dynamic_.size();
        dynamic_.push_back(&pb);
    } else if (!dynamic && pb.dynamicSlot != SIZE_MAX) {
        dynamic_[pb.dynamicSlot] = dynamic_.back();
        dynamic_[pb.dynamicSlot]->dynamicSlot = pb.dynamicSlot;
        dynamic_.pop_back();
        pb.dynamicSlot = SIZE_MAX;
    }
}

void PhysicsWorld::applyBodyType(PhysicsBody& pb) {
    if (!pb.body) return;
    b2BodyType type = b2_staticBody;
    if (pb.rigidbody) {
        switch (pb.rigidbody->type_) {
        case BodyType::Static: type = b2_staticBody; break;
        case BodyType::Kinematic: type = b2_kinematicBody; break;
        case BodyType::Dynamic: type = b2_dynamicBody; break;
        }
        pb.body->SetGravityScale(pb.rigidbody->gravityScale_);
        pb.body->SetFixedRotation(pb.rigidbody->fixedRotation_);
        pb.body->SetSleepingAllowed(pb.rigidbody->sleepingAllowed_);
    }
    if (pb.body->GetType() != type) pb.body->SetType(type);
    if (type != b2_staticBody) pb.body->SetAwake(true);
    trackDynamic(pb);
}

namespace {

void wakeIfAsleep(b2Body* b) {
    if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

// Wakes the resting dynamic bodies whose shapes' boxes overlap `box`.
struct WakeQuery : b2QueryCallback {
    const b2Body* self;
    bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody() != self) wakeIfAsleep(f->GetBody());
        return true;
    }
};

} // namespace

void PhysicsWorld::wakeRestingNeighbours(PhysicsBody& pb, bool searchAround) {
    b2Body* body = pb.body;
    if (!body || !body->GetFixtureList() || body->GetType() == b2_dynamicBody || !body->IsEnabled()) return;
    // Box2D only updates a contact when one of its bodies is awake, and a
    // static or kinematic collider that is moved by hand never is: wake what
    // it may now touch, or a resting body would never feel it arrive.
    if (!searchAround) {
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) wakeIfAsleep(edge->other);
        return;
    }
    WakeQuery q;
    q.self = body;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), child);
            world_->QueryAABB(&q, box);
        }
    }
}

void PhysicsWorld::dropCollider(PhysicsBody& pb, Collider& c) {
    if (c.fixture_) {
        pb.body->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
    }
    if (c.fieldSlot_ >= 0) {
        field_->triggers.remove(c.fieldSlot_);
        c.fieldSlot_ = -1;
    }
}

void PhysicsWorld::forgetCollider(PhysicsBody& pb, Collider& c) {
    // A collider made later at the same address must not inherit its contacts.
    if (c.fixture_) field_->triggers.forgetQuerier(c);
    dropCollider(pb, c);
}

bool PhysicsWorld::misplaced(const PhysicsBody& pb, const Collider& c) const {
    const bool field = c.enabled() && inField(pb, c) && pb.object->activeInHierarchy();
    const bool fixture = c.enabled() && !inField(pb, c);
    return (c.fieldSlot_ >= 0) != field || (c.fixture_ != nullptr) != fixture;
}

void PhysicsWorld::rebuildCollider(PhysicsBody& pb, Collider& c) {
    b2PolygonShape box;
    b2CircleShape circle;
    const b2Shape* shape = nullptr;
    if (!c.enabled() || !c.makeShape(pb.object->lossyScale(), box, circle, shape)) shape = nullptr;
    if (shape) ++shapesBuilt_;
    const auto category = std::uint16_t(1u << c.layer());
    const bool field = shape && inField(pb, c) && pb.object->activeInHierarchy();
    if (field && c.fieldSlot_ >= 0) {
        // The same trigger in a new shape (a zombie turning round): what it
        // touches, it goes on touching, with no second begin.
        field_->triggers.reshape(c.fieldSlot_, *shape, transformOf(*pb.object), category);
        return;
    }
    dropCollider(pb, c);
    if (!shape) return;
    if (field) {
        c.fieldSlot_ = field_->triggers.add(c, *shape, transformOf(*pb.object), category);
        return;
    }
    // An inactive object's trigger waits outside the field until it is shown.
    if (inField(pb, c)) return;
    b2FixtureDef def;
    def.shape = shape;
    def.isSensor = c.trigger_;
    def.density = c.density_;
    def.friction = c.material_ ? c.material_->friction : PhysicsMaterial{}.friction;
    def.restitution = c.material_ ? c.material_->bounciness : PhysicsMaterial{}.bounciness;
    def.filter.categoryBits = category;
    def.filter.maskBits = maskFor(c.layer());
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = needB2Body(pb).CreateFixture(&def);
}

void PhysicsWorld::rebuildAll(PhysicsBody& pb) {
    for (Collider* c : pb.colliders) rebuildCollider(pb, *c);
    applyBodyType(pb);
    wakeRestingNeighbours(pb, true);
}

void PhysicsWorld::refilter(PhysicsBody& pb) {
    for (Collider* c : pb.colliders) {
        const auto category = std::uint16_t(1u << c->layer());
        if (c->fieldSlot_ >= 0) field_->triggers.setCategory(c->fieldSlot_, category);
        if (!c->fixture_) continue;
        b2Filter filter;
        filter.categoryBits = category;
        filter.maskBits = maskFor(c->layer());
        c->fixture_->SetFilterData(filter);
    }
}

void PhysicsWorld::markPending(PhysicsBody& pb) {
    if (pb.pending) return;
    pb.pending = true;
    pending_.push_back(&pb);
}

void PhysicsWorld::flushPending(PhysicsBody& pb) {
    if (!pb.pending) return;
    pb.pending = false;
    std::erase(pending_, &pb);
    rebuildAll(pb);
}

void PhysicsWorld::buildEnded() {
    // Each body in build order, as if it had been made at once.
    const auto waiting = std::move(pending_);
    pending_.clear();
    for (PhysicsBody* pb : waiting) {
        pb->pending = false;
        rebuildAll(*pb);
    }
}

} // namespace engine
