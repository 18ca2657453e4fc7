/*
 * Keeps triggers in numbered slots and finds those a shape overlaps through a hash table of square
 * cells. Adding or reshaping a trigger refreshes its boxes and files its slot in one list, a
 * bucket or large_; queries read the lists near their box, filter by layer mask and box, then run
 * Box2D's exact test. A pass is beginPass(), touch() for the asking shapes, then endPass(), which
 * compares next_ with touching_. A slot indexes both entries_ and shapes_, and an entry's bucket
 * and index must match where its slot is listed.
 */
#include "engine/physics/TriggerField.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr std::size_t kFirstBuckets = 256;

std::int32_t cellOf(float v) {
    // Floor, because a bare cast rounds toward zero: -0.25 belongs in cell -1, not in cell 0
    // together with 0.25.
    const float c = std::floor(v / TriggerField::kCellSize);
    // Far beyond any play field (or not a number): clamped, so that the cast
    // stays defined.
    if (!(c > -1.0e9f)) return -1'000'000'000;
    if (!(c < 1.0e9f)) return 1'000'000'000;
    return static_cast<std::int32_t>(c);
}

b2AABB boxOf(const b2Shape& shape, const b2Transform& xf) {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    return box;
}

bool fitsACell(const b2AABB& box) {
    const b2Vec2 size = box.upperBound - box.lowerBound;
    return size.x <= TriggerField::kCellSize && size.y <= TriggerField::kCellSize;
}

// The cell that holds the box's centre.
void centreCell(const b2AABB& box, std::int32_t& x, std::int32_t& y) {
    x = cellOf(0.5f * (box.lowerBound.x + box.upperBound.x));
    y = cellOf(0.5f * (box.lowerBound.y + box.upperBound.y));
}

// The lowest bit set gives the layer, so 0x0008 is layer 3. For 0 countr_zero() would return 16,
// past the end of perLayer_, hence the separate case.
int layerOf(std::uint16_t category) { return category ? std::countr_zero(category) : 0; }

} // namespace

// The mask can replace a modulo only while the table's size is a power of two, which grow() keeps
// by doubling from 256. The table must not be empty here. The unsigned casts let negative cells
// wrap instead of overflowing.
std::uint32_t TriggerField::bucketOf(std::int32_t x, std::int32_t y) const {
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    return h & static_cast<std::uint32_t>(buckets_.size() - 1);
}

void TriggerField::place(int slot) {
    Entry& e = entries_[std::size_t(slot)];
    if (!fitsACell(e.box)) {
        e.bucket = kLargeBucket;
        e.index = static_cast<std::uint32_t>(large_.size());
        large_.push_back(slot);
        return;
    }
    centreCell(e.box, e.cellX, e.cellY);
    e.bucket = bucketOf(e.cellX, e.cellY);
    auto& bucket = buckets_[e.bucket];
    e.index = static_cast<std::uint32_t>(bucket.size());
    bucket.push_back(slot);
}

// Fills the gap with the list's last slot, so the cost doesn't depend on the list's length. From
// {4, 7, 9}, removing 4 leaves {9, 7}, and slot 9 must then get index 0 or its own removal would
// hit the wrong place.
void TriggerField::unplace(int slot) {
    Entry& e = entries_[std::size_t(slot)];
    auto& list = e.bucket == kLargeBucket ? large_ : buckets_[e.bucket];
    const int last = list.back();
    list[e.index] = last;
    entries_[std::size_t(last)].index = e.index;
    list.pop_back();
}

void TriggerField::grow() {
    // At least two buckets per trigger, so that a bucket rarely holds
    // triggers of two distant cells.
    const std::size_t want = std::max(kFirstBuckets, buckets_.size() * 2);
    // A cell's bucket depends on the table's size, so all the lists are emptied and every live
    // slot is placed again; large_ too, or its slots would be listed twice.
    buckets_.clear();
    buckets_.resize(want);
    large_.clear();
    for (std::size_t slot = 0; slot < entries_.size(); ++slot)
        if (entries_[slot].collider) place(int(slot));
}

int TriggerField::add(Collider& collider, const b2Shape& shape, const b2Transform& xf, std::uint16_t category) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = int(entries_.size());
        entries_.emplace_back();
        shapes_.emplace_back();
    }
    setShape(slot, shape, xf);
    Entry& e = entries_[std::size_t(slot)];
    // Set before grow() can run, since grow() skips slots without a collider.
    e.collider = &collider;
    // Arrival order can't be read from the slot, because freed slots are used again.
    e.serial = nextSerial_++;
    e.category = category;
    ++perLayer_[layerOf(category)];
    ++count_;
    // The first add finds no buckets and makes 256; the 129th live trigger gives 258 > 256 and
    // doubles them to 512.
    if (count_ * 2 > buckets_.size()) grow(); // places every trigger, this one too
    else place(slot);
    return slot;
}

void TriggerField::setShape(int slot, const b2Shape& shape, const b2Transform& xf) {
    // The shape and the local box come first, because boxAt() reads one or the other.
    shapes_[std::size_t(slot)].set(shape);
    Entry& e = entries_[std::size_t(slot)];
    b2Transform still;
    still.SetIdentity();
    e.local = boxOf(shape, still);
    e.xf = xf;
    e.box = boxAt(slot, xf);
}

b2AABB TriggerField::boxAt(int slot, const b2Transform& xf) const {
    const Entry& e = entries_[std::size_t(slot)];
    // Without a turn the local box is only shifted; a turned shape has to be measured again.
    if (xf.q.s != 0.f || xf.q.c != 1.f) return boxOf(shapes_[std::size_t(slot)].get(), xf);
    b2AABB box;
    box.lowerBound = e.local.lowerBound + xf.p;
    box.upperBound = e.local.upperBound + xf.p;
    return box;
}

void TriggerField::move(int slot, const b2Transform& xf) {
    Entry& e = entries_[std::size_t(slot)];
    e.xf = xf;
    const b2AABB box = boxAt(slot, xf);
    e.box = box;
    // A large trigger has no cell to compare, so it is placed anew at each move and can leave
    // large_ once its box fits a cell.
    if (e.bucket != kLargeBucket) {
        std::int32_t x, y;
        centreCell(box, x, y);
        if (x == e.cellX && y == e.cellY) return;
    }
    unplace(slot);
    place(slot);
}

void TriggerField::reshape(int slot, const b2Shape& shape, const b2Transform& xf, std::uint16_t category) {
    // Neither this nor setCategory() touches bucket and index, so unplace() still finds the slot
    // in its old list. The serial stays as well, and with it the trigger's rank in reports.
    setShape(slot, shape, xf);
    setCategory(slot, category);
    // It may have grown past a cell, or shrunk into one.
    unplace(slot);
    place(slot);
}

void TriggerField::setCategory(int slot, std::uint16_t category) {
    Entry& e = entries_[std::size_t(slot)];
    --perLayer_[layerOf(e.category)];
    ++perLayer_[layerOf(category)];
    e.category = category;
}

void TriggerField::remove(int slot) {
    Entry& e = entries_[std::size_t(slot)];
    Collider* gone = e.collider;
    unplace(slot);
    --perLayer_[layerOf(e.category)];
    --count_;
    e.collider = nullptr;
    free_.push_back(slot);
    // Erasing keeps touching_ sorted for the binary search. next_ is not searched, so a removal
    // belongs outside a pass.
    std::erase_if(touching_, [gone](const Pair& p) { return p.trigger == gone; });
}

void TriggerField::forgetQuerier(const Collider& querier) {
    std::erase_if(touching_, [&querier](const Pair& p) { return p.querier == &querier; });
}

std::uint16_t TriggerField::categories() const {
    std::uint16_t bits = 0;
    for (int layer = 0; layer < 16; ++layer)
        if (perLayer_[layer] > 0) bits |= std::uint16_t(1u << layer);
    return bits;
}

template <class Visit>
void TriggerField::forEachNear(const b2AABB& box, Visit&& visit) const {
    for (int slot : large_) visit(slot);
    if (buckets_.empty()) return;
    // A trigger that fits a cell reaches at most half a cell past its cell.
    const float reach = 0.5f * kCellSize;
    // A box from 2.3 to 2.9 is widened to 1.8 and 3.4, so cells 1 to 3 are read.
    const std::int32_t x0 = cellOf(box.lowerBound.x - reach), x1 = cellOf(box.upperBound.x + reach);
    const std::int32_t y0 = cellOf(box.lowerBound.y - reach), y1 = cellOf(box.upperBound.y + reach);
    // Counted in doubles: clamped cells can lie two billion apart, too far for 32 bits.
    const double cells = (double(x1) - x0 + 1) * (double(y1) - y0 + 1);
    if (cells > double(buckets_.size())) {
        // A box wider than the table: reading every bucket once is cheaper.
        for (const auto& bucket : buckets_)
            for (int slot : bucket) visit(slot);
        return;
    }
    for (std::int32_t y = y0; y <= y1; ++y) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            for (int slot : buckets_[bucketOf(x, y)]) {
                const Entry& e = entries_[std::size_t(slot)];
                // Another cell that shares the bucket is read from its own cell.
                if (e.cellX == x && e.cellY == y) visit(slot);
            }
        }
    }
}

void TriggerField::beginPass() { next_.clear(); }

void TriggerField::touch(Collider& querier, const b2Shape& shape, int child, const b2Transform& xf,
                         std::uint16_t mask) {
    b2AABB box;
    shape.ComputeAABB(&box, xf, child);
    const std::size_t first = next_.size();
    forEachNear(box, [&](int slot) {
        const Entry& e = entries_[std::size_t(slot)];
        // The cheap tests run first and spare most candidates' exact test below.
        if ((e.category & mask) == 0 || !b2TestOverlap(box, e.box)) return;
        if (!b2TestOverlap(&shape, child, &shapes_[std::size_t(slot)].get(), 0, xf, e.xf)) return;
        next_.push_back({&querier, e.collider, e.serial});
    });
    // Sorts only what this call added, so queriers stay in the order they asked.
    std::sort(next_.begin() + std::ptrdiff_t(first), next_.end(),
              [](const Pair& a, const Pair& b) { return a.serial < b.serial; });
}

bool TriggerField::lessPair(const Pair& a, const Pair& b) {
    // Pointers order the lookup only, never what is reported.
    if (a.querier != b.querier) return std::less<const Collider*>()(a.querier, b.querier);
    return std::less<const Collider*>()(a.trigger, b.trigger);
}

void TriggerField::endPass(std::vector<Begin>& begun) {
    // Must run before touching_ is replaced, as it still holds the last pass. A pair touching in
    // passes 1, 2 and 4 is reported in 1 and 4.
    for (const Pair& p : next_)
        if (!std::binary_search(touching_.begin(), touching_.end(), p, lessPair)) begun.push_back({p.querier, p.trigger});
    touching_.assign(next_.begin(), next_.end());
    std::sort(touching_.begin(), touching_.end(), lessPair);
    // A collider with two children may touch one trigger twice.
    touching_.erase(std::unique(touching_.begin(), touching_.end(),
                                [](const Pair& a, const Pair& b) { return !lessPair(a, b) && !lessPair(b, a); }),
                    touching_.end());
    next_.clear();
}

Collider* TriggerField::overlapFirst(const b2Shape& shape, const b2Transform& xf, std::uint16_t mask) const {
    const b2AABB box = boxOf(shape, xf);
    Collider* found = nullptr;
    // Starts at the maximum so that the first overlap is taken. If serials 7, 3 and 5 come up, 3
    // replaces 7 and 5 is skipped untested; with no overlap the result is null.
    std::uint64_t serial = UINT64_MAX;
    // The oldest of those touched, whatever the cells' order.
    forEachNear(box, [&](int slot) {
        const Entry& e = entries_[std::size_t(slot)];
        if ((e.category & mask) == 0 || e.serial > serial || !b2TestOverlap(box, e.box)) return;
        if (!b2TestOverlap(&shape, 0, &shapes_[std::size_t(slot)].get(), 0, xf, e.xf)) return;
        found = e.collider;
        serial = e.serial;
    });
    return found;
}

} // namespace engine
