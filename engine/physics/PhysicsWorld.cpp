#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/QuietStepClock.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerField.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
} // namespace

// Box2D calls this inside Step; the world must not change then, so contacts
// are only written down here and handed to components after the step.
class PhysicsWorld::ContactCollector : public b2ContactListener {
public:
    explicit ContactCollector(std::vector<TriggerContact>& out) : out_(out) {}
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        out_.push_back({colliderOf(a), colliderOf(b)});
    }

private:
    std::vector<TriggerContact>& out_;
};

struct PhysicsWorld::Field {
    TriggerField triggers;
    // The contacts that began in the field this step, kept between steps
    // for their storage.
    std::vector<TriggerField::Begin> begun;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      collector_(std::make_unique<ContactCollector>(begun_)), field_(std::make_unique<Field>()) {
    world_->SetContactListener(collector_.get());
    std::fill(std::begin(matrix_), std::end(matrix_), std::uint16_t(0xFFFF));
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
}

std::size_t PhysicsWorld::fieldTriggerCount() const { return field_->triggers.size(); }

void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity(toB2(g)); }

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

std::uint16_t PhysicsWorld::maskFor(int layer) const { return matrix_[std::clamp(layer, 0, 15)]; }

bool PhysicsWorld::layersCollide(int a, int b) const {
    return (maskFor(a) & (1u << std::clamp(b, 0, 15))) != 0;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    a = std::clamp(a, 0, 15);
    b = std::clamp(b, 0, 15);
    if (collide) {
        matrix_[a] |= std::uint16_t(1u << b);
        matrix_[b] |= std::uint16_t(1u << a);
    } else {
        matrix_[a] &= std::uint16_t(~(1u << b));
        matrix_[b] &= std::uint16_t(~(1u << a));
    }
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        refilter(*reinterpret_cast<PhysicsBody*>(body->GetUserData().pointer));
}

PhysicsBody& PhysicsWorld::ensureBody(GameObject& object) {
    if (object.body_) return *object.body_;
    auto* pb = new PhysicsBody;
    pb->object = &object;
    object.body_ = pb;
    ++objects_;
    return *pb;
}

namespace {
b2Transform transformOf(const GameObject& object) {
    const Vec3 p = object.position();
    const float degrees = object.eulerAngles().z;
    b2Rot q;
    // Most things never turn; spare them the sine and cosine.
    if (degrees == 0.f) q.SetIdentity();
    else q.Set(degrees * kDegToRad);
    return b2Transform({p.x, p.y}, q);
}
} // namespace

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

void PhysicsWorld::collideField() {
    // The layers that some trigger in the field meets.
    std::uint16_t reach = 0;
    const std::uint16_t present = field_->triggers.categories();
    for (int layer = 0; layer < 16; ++layer)
        if (present & (1u << layer)) reach |= matrix_[layer];
    if (reach == 0) return field_->triggers.clearContacts();
    // Box2D judges its contacts before it moves anything, from where the
    // bodies ended the last step and the triggers now stand; so does this.
    field_->triggers.beginPass();
    for (PhysicsBody* pb : dynamic_) {
        b2Body* b = pb->body;
        if (!b->IsEnabled()) continue;
        for (Collider* c : pb->colliders) {
            b2Fixture* f = c->fixture_;
            if (!f) continue;
            const b2Filter& filter = f->GetFilterData();
            if ((filter.categoryBits & reach) == 0) continue;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                field_->triggers.touch(*c, *f->GetShape(), child, b->GetTransform(), filter.maskBits);
        }
    }
    field_->begun.clear();
    field_->triggers.endPass(field_->begun);
    // The list of simulated bodies is reshuffled as bodies come and go; the
    // report goes by the asking objects' age instead.
    std::stable_sort(field_->begun.begin(), field_->begun.end(), [](const auto& a, const auto& b) {
        return a.querier->gameObject().order_ < b.querier->gameObject().order_;
    });
    for (const auto& begin : field_->begun) begun_.push_back({begin.querier, begin.trigger});
}

void PhysicsWorld::step(float seconds) {
    collideField();
    {
        const QuietStepClock quiet;
        world_->Step(seconds, velocityIterations, positionIterations);
    }
    for (PhysicsBody* pb : dynamic_) {
        b2Body* b = pb->body;
        if (!b->IsAwake() || !b->IsEnabled()) continue;
        const b2Vec2 p = b->GetPosition();
        const float z = pb->object->position().z;
        pb->object->setPoseFromBody({p.x, p.y, z}, b->GetAngle() * kRadToDeg, !b->IsFixedRotation());
    }
}

namespace {
struct OverlapQuery : b2QueryCallback {
    const b2CircleShape* circle;
    b2Transform xf;
    std::uint32_t mask;
    bool includeTriggers;
    Collider* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() && !includeTriggers) return true;
        if ((mask & f->GetFilterData().categoryBits) == 0) return true;
        const b2Body* body = f->GetBody();
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            if (b2TestOverlap(circle, 0, f->GetShape(), child, xf, body->GetTransform())) {
                found = colliderOf(f);
                return false;
            }
        }
        return true;
    }
};
} // namespace

Collider* PhysicsWorld::overlapCircleFirst(Vec2 center, float radius, std::uint32_t layerMask,
                                           bool includeTriggers) const {
    if (!(radius >= 0)) return nullptr;
    b2CircleShape circle;
    circle.m_radius = radius;
    OverlapQuery q;
    q.circle = &circle;
    q.xf.Set({center.x, center.y}, 0);
    q.mask = layerMask;
    q.includeTriggers = includeTriggers;
    b2AABB box;
    box.lowerBound = {center.x - radius, center.y - radius};
    box.upperBound = {center.x + radius, center.y + radius};
    world_->QueryAABB(&q, box);
    if (!q.found && includeTriggers) return field_->triggers.overlapFirst(circle, q.xf, std::uint16_t(layerMask));
    return q.found;
}

bool PhysicsWorld::overlapCircle(Vec2 center, float radius, std::uint32_t layerMask, bool includeTriggers) const {
    return overlapCircleFirst(center, radius, layerMask, includeTriggers) != nullptr;
}

} // namespace engine
