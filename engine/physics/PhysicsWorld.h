#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace engine {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

// The physics bookkeeping for one scene object.
struct PhysicsBody {
    // Box2D's body, made once a rigid body or a collider that Box2D must see
    // needs it: an object whose only colliders are triggers moved by hand has
    // none.
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
    std::size_t dynamicSlot = SIZE_MAX;
    // Built while its object is being built: the colliders are made once the
    // build ends, from their final settings.
    bool pending = false;
};

// The 2D physics of one engine, over Box2D. Objects with colliders and no
// rigid body are static bodies, which may still be moved by position; a move
// wakes the resting bodies it may reach, so that a walking wall meets a
// character standing still. Triggers on such objects are not Box2D's: they
// live in a field of their own (see TriggerField), where only the colliders
// on simulated bodies look for them, and they meet resting bodies as well as
// moving ones.
class PhysicsWorld {
public:
    struct TriggerContact {
        Collider* a;
        Collider* b;
    };

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 gravity);
    Vec2 gravity() const;
    // The layer matrix: by default every layer meets every layer.
    void setLayersCollide(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // Whether any collider on a layer of `layerMask` overlaps the circle.
    bool overlapCircle(Vec2 center, float radius, std::uint32_t layerMask, bool includeTriggers = true) const;
    // The first such collider, or null.
    Collider* overlapCircleFirst(Vec2 center, float radius, std::uint32_t layerMask,
                                 bool includeTriggers = true) const;

    int velocityIterations = 8;
    int positionIterations = 3;

    // --- the engine's side
    // One step of `seconds`; contacts that began are collected, not delivered.
    void step(float seconds);
    std::vector<TriggerContact>& begunContacts() { return begun_; }
    // Scene objects the physics holds, with or without a Box2D body.
    std::size_t bodyCount() const { return objects_; }
    // Of their colliders, the triggers moved by hand.
    std::size_t fieldTriggerCount() const;
    // How many times a collider's shape has been made, all colliders together.
    std::uint64_t shapesBuilt() const { return shapesBuilt_; }
    // Makes the colliders that waited for their objects' build to end.
    void buildEnded();

    // --- the components' and objects' side
    void colliderAttached(Collider& collider);
    void colliderChanged(Collider& collider);
    void colliderDetached(Collider& collider);
    void rigidbodyAttached(Rigidbody& rigidbody);
    void rigidbodyChanged(Rigidbody& rigidbody);
    b2Body* bodyOf(const Rigidbody& rigidbody);
    void objectMoved(GameObject& object);
    void objectScaled(GameObject& object);
    void objectActiveChanged(GameObject& object);
    void objectLayerChanged(GameObject& object);
    void objectRemoved(GameObject& object);

private:
    class ContactCollector;
    // The trigger field and its begun contacts, behind an incomplete type so
    // that Box2D's headers stay out of whoever includes this one.
    struct Field;
    PhysicsBody& ensureBody(GameObject& object);
    b2Body& needB2Body(PhysicsBody& pb);
    // Whether the collider belongs in the trigger field rather than Box2D.
    bool inField(const PhysicsBody& pb, const Collider& collider) const;
    void rebuildCollider(PhysicsBody& pb, Collider& collider);
    void dropCollider(PhysicsBody& pb, Collider& collider);
    // Drops a collider that is going for good, with its contacts in the field.
    void forgetCollider(PhysicsBody& pb, Collider& collider);
    // Whether the collider is not where its settings put it (Box2D, the
    // field, or nowhere).
    bool misplaced(const PhysicsBody& pb, const Collider& collider) const;
    // Rebuilds every collider of the object; wakes what its new shapes reach.
    void rebuildAll(PhysicsBody& pb);
    void markPending(PhysicsBody& pb);
    void flushPending(PhysicsBody& pb);
    void applyBodyType(PhysicsBody& pb);
    void wakeRestingNeighbours(PhysicsBody& pb, bool searchAround);
    void refilter(PhysicsBody& pb);
    void trackDynamic(PhysicsBody& pb);
    void collideField();
    std::uint16_t maskFor(int layer) const;

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactCollector> collector_;
    std::unique_ptr<Field> field_;
    std::vector<PhysicsBody*> dynamic_;
    std::vector<PhysicsBody*> pending_;
    std::vector<TriggerContact> begun_;
    std::size_t objects_ = 0;
    std::uint64_t shapesBuilt_ = 0;
    std::uint16_t matrix_[16];
};

} // namespace engine
