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

// Box2D's bookkeeping for one scene object.
struct PhysicsBody {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
    std::size_t dynamicSlot = SIZE_MAX;
};

// The 2D physics of one engine, over Box2D. Objects with colliders and no
// rigid body are static bodies, which may still be moved by position; a move
// wakes the resting bodies it may reach, so that a walking trigger meets a
// character standing still.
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
    std::size_t bodyCount() const;

    // --- the components' and objects' side
    void colliderAttached(Collider& collider);
    void colliderChanged(Collider& collider);
    void colliderDetached(Collider& collider);
    void rigidbodyAttached(Rigidbody& rigidbody);
    void rigidbodyChanged(Rigidbody& rigidbody);
    b2Body* bodyOf(const Rigidbody& rigidbody) const;
    void objectMoved(GameObject& object);
    void objectScaled(GameObject& object);
    void objectActiveChanged(GameObject& object);
    void objectLayerChanged(GameObject& object);
    void objectRemoved(GameObject& object);

private:
    class ContactCollector;
    PhysicsBody& ensureBody(GameObject& object);
    void rebuildFixture(PhysicsBody& pb, Collider& collider);
    void applyBodyType(PhysicsBody& pb);
    void wakeRestingNeighbours(PhysicsBody& pb, bool searchAround);
    void refilter(PhysicsBody& pb);
    void trackDynamic(PhysicsBody& pb);
    std::uint16_t maskFor(int layer) const;

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactCollector> collector_;
    std::vector<PhysicsBody*> dynamic_;
    std::vector<TriggerContact> begun_;
    std::uint16_t matrix_[16];
};

} // namespace engine
