// The world as a whole: its settings, the step with its contacts, and the
// queries. Bodies and colliders are set up in PhysicsWorldBodies.cpp, and
// kept up with their objects in PhysicsWorldEvents.cpp.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldParts.h"
#include "engine/physics/QuietStepClock.h"

#include <box2d/box2d.h>

#include <algorithm>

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
