/*
 * Resolves handles, tags and creation order to objects: a handle must match its slot's generation,
 * tag lookups read lists that tagChanged keeps sorted, and the full ordered list is rebuilt only
 * when marked dirty.
 */
#include "engine/core/Engine.h"

#include "engine/render/Camera.h"

#include <algorithm>

namespace engine {

bool isObjectAlive(const Engine& engine, ObjectHandle handle) { return engine.isAlive(handle); }

Camera* Engine::mainCamera() const { return findComponent<Camera>(); }

GameObject* Engine::get(ObjectHandle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    // The generation tells a reused slot from the object a handle was made for: a handle of
    // generation 3 gives null once the slot holds 4.
    if (!slot.object || slot.generation != handle.generation) return nullptr;
    return slot.object.get();
}

// object.tag_ must already hold the new tag. With orders 2 and 7 listed, an object of order 5 goes
// between them.
void Engine::tagChanged(GameObject& object, const std::string& oldTag) {
    if (!oldTag.empty()) {
        auto& v = byTag_[oldTag];
        v.erase(std::remove(v.begin(), v.end(), &object), v.end());
    }
    if (!object.tag_.empty()) {
        auto& v = byTag_[object.tag_];
        // Keep creation order so "the object with a tag" is stable.
        auto at = std::upper_bound(v.begin(), v.end(), &object,
                                   [](GameObject* a, GameObject* b) { return a->order_ < b->order_; });
        v.insert(at, &object);
    }
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    MJ_CHECK(!tearingDown_, "a find while the engine is being torn down", nullptr);
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    // Objects marked for destruction can still be listed, so the first unmarked one wins.
    for (GameObject* o : it->second)
        if (!o->pendingDestroy_) return o;
    return nullptr;
}

// Returns the shared cache, which a later call may refill.
const std::vector<GameObject*>& Engine::objectsInOrder() const {
    if (orderedDirty_) {
        ordered_.clear();
        for (const auto& slot : slots_)
            if (slot.object) ordered_.push_back(slot.object.get());
        std::sort(ordered_.begin(), ordered_.end(),
                  [](GameObject* a, GameObject* b) { return a->order_ < b->order_; });
        orderedDirty_ = false;
    }
    return ordered_;
}

} // namespace engine
