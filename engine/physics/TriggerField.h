#pragma once
// Private to the physics, for it speaks Box2D: only TriggerField.cpp and
// PhysicsWorldParts.h include it, and the test of the public headers leaves it out.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_polygon_shape.h>

#include <cstdint>
#include <vector>

namespace engine {

class Collider;

// The triggers that are placed by hand and never simulated: zombies, the
// answer boxes. They live here instead of in Box2D's tree, because there
// every move searches the tree and finds the crowd around the character,
// only for the layer masks to throw nearly all of it away. Here a move is a
// cell lookup, and only the colliders that may meet a trigger (those on
// simulated bodies, whose layer the trigger's layer meets) ever ask.
//
// The store is a spatial hash of square cells. A trigger sits in the one cell
// that holds its box's centre; one wider than a cell goes on a short list that
// every query reads. Contacts are found once per step, in a pass where each
// asking collider reports what it touches now; what it did not touch in the
// pass before has begun.
class TriggerField {
public:
    struct Begin {
        Collider* querier;
        Collider* trigger;
    };

    // About twice a zombie's width: most triggers fit one cell, and a query
    // the size of the character reads a handful of cells.
    static constexpr float kCellSize = 1.f;

    // `shape` is in body space and is copied; only circles and polygons.
    // Returns the trigger's slot.
    int add(Collider& collider, const b2Shape& shape, const b2Transform& xf, std::uint16_t category);
    void move(int slot, const b2Transform& xf);
    // A new shape for the same trigger; its contacts stay.
    void reshape(int slot, const b2Shape& shape, const b2Transform& xf, std::uint16_t category);
    void setCategory(int slot, std::uint16_t category);
    // Forgets the trigger and every contact it had.
    void remove(int slot);
    // Forgets the contacts a querying collider had, so that a collider built
    // again at the same address starts with none.
    void forgetQuerier(const Collider& querier);

    std::size_t size() const { return count_; }
    // The layer bits of the triggers held, one bit per layer in use.
    std::uint16_t categories() const;

    void beginPass();
    // The triggers whose category `mask` allows and which `shape` (child
    // `child`, placed at `xf`) overlaps, for this pass.
    void touch(Collider& querier, const b2Shape& shape, int child, const b2Transform& xf, std::uint16_t mask);
    // Appends the contacts that began since the last pass: by querier in the
    // order they asked, then by the triggers' arrival.
    void endPass(std::vector<Begin>& begun);
    // Drops what the last pass found; for a step with nobody to ask.
    void clearContacts() { touching_.clear(); }

    Collider* overlapFirst(const b2Shape& shape, const b2Transform& xf, std::uint16_t mask) const;

private:
    struct Entry {
        Collider* collider = nullptr; // null: a free slot
        b2Transform xf;
        b2AABB box;
        b2AABB local; // the box in body space, for moves that do not turn
        std::uint64_t serial = 0;
        std::int32_t cellX = 0, cellY = 0;
        std::uint32_t bucket = 0; // the bucket, or kLargeBucket
        std::uint32_t index = 0;  // its place in that bucket
        std::uint16_t category = 0;
    };
    struct Shape {
        b2PolygonShape polygon;
        b2CircleShape circle;
        bool round = false;
        const b2Shape& get() const { return round ? static_cast<const b2Shape&>(circle) : polygon; }
        void set(const b2Shape& shape) {
            round = shape.GetType() == b2Shape::e_circle;
            if (round) circle = static_cast<const b2CircleShape&>(shape);
            else polygon = static_cast<const b2PolygonShape&>(shape);
        }
    };
    struct Pair {
        Collider* querier;
        Collider* trigger;
        std::uint64_t serial;
    };
    static constexpr std::uint32_t kLargeBucket = UINT32_MAX;

    std::uint32_t bucketOf(std::int32_t x, std::int32_t y) const;
    // Stores the shape and its boxes, in body space and at `xf`.
    void setShape(int slot, const b2Shape& shape, const b2Transform& xf);
    b2AABB boxAt(int slot, const b2Transform& xf) const;
    void place(int slot);
    void unplace(int slot);
    void grow();
    // Calls `visit(slot)` for every trigger whose cell a box may reach.
    template <class Visit>
    void forEachNear(const b2AABB& box, Visit&& visit) const;
    static bool lessPair(const Pair& a, const Pair& b);

    std::vector<Entry> entries_;
    std::vector<Shape> shapes_;
    std::vector<int> free_;
    std::vector<std::vector<int>> buckets_;
    std::vector<int> large_;
    std::size_t count_ = 0;
    std::uint64_t nextSerial_ = 1;
    int perLayer_[16] = {};
    std::vector<Pair> touching_; // the last pass's, sorted by lessPair
    std::vector<Pair> next_;     // this pass's, in report order
};

} // namespace engine
