// The engine's objects, from making to taking apart; finding them is in
// EngineFind.cpp, and the frame, routines and screens in EngineFrame.cpp.
#include "engine/core/Engine.h"

#include "engine/ads/AdService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/Animator.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int64_t secondsToMicros(double seconds) {
    // Written as a negated test so that NaN gives 0 too, as negative times do. Otherwise rounds to
    // the nearest microsecond: 0.25 s gives 250000.
    if (!(seconds > 0)) return 0;
    return std::llround(seconds * 1e6);
}

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options)
    : options_(options),
      random_(options.seed),
      clock_(std::make_unique<SimulatedClock>(60)),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      input_(std::make_unique<Input>()),
      ui_(std::make_unique<UIRouter>(*this)),
      audio_(std::make_unique<NullAudio>()),
      ads_(std::make_unique<NullAdService>()),
      renderer_(std::make_unique<NullRenderer>()),
      ownPrefs_(std::make_unique<MemoryPrefs>()) {
    prefs_ = ownPrefs_.get();
    if (options_.fixedStepMicros <= 0) options_.fixedStepMicros = 20000;
    if (options_.maxStepsPerFrame < 1) options_.maxStepsPerFrame = 1;
}

Engine::~Engine() {
    // Set before any hook runs, so that a find from an onRemove meets its check.
    tearingDown_ = true;
    // Every tree is marked before the first one is removed, so a destroy() of a marked object from
    // a removal hook returns early.
    for (auto& slot : slots_)
        if (slot.object && !slot.object->parent_) markPendingDestroy(*slot.object);
    for (auto& slot : slots_)
        if (slot.object && !slot.object->parent_) removeObject(*slot.object);
    // Frees the removed components here, while the services, which are members, still exist.
    compact();
}

void Engine::setAudioBackend(std::unique_ptr<AudioBackend> backend) { audio_ = std::move(backend); }
void Engine::setAdService(std::unique_ptr<AdService> service) { ads_ = std::move(service); }
void Engine::setInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
void Engine::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
// Null goes back to the engine's own store, so prefs() has something to refer to.
void Engine::setPrefs(PrefsStore* store) { prefs_ = store ? store : ownPrefs_.get(); }

float Engine::deltaTime() const {
    if (inPhysicsStep_) return fixedStep();
    return static_cast<float>(frameMicros_) / 1e6f;
}

// ---------------------------------------------------------------- objects

GameObject& Engine::newObject(std::string name) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    // A reused slot keeps the generation that removeObject raised. If slot 3 was first used as {3,
    // 1}, its next object is {3, 2}, and the old handle does not match it.
    Slot& slot = slots_[index];
    slot.object.reset(new GameObject(*this, ObjectHandle{index, slot.generation}, std::move(name), nextOrder_++));
    ++liveObjects_;
    orderedDirty_ = true;
    return *slot.object;
}

GameObject& Engine::createObject(std::string name) { return newObject(std::move(name)); }

GameObject& Engine::spawn(const Template& recipe, Vec3 position) {
    // Opened before the recipe runs, so that componentAttached queues the onCreate calls instead
    // of making them at once. The position is set first, so the recipe can read or change it.
    beginBuild();
    GameObject& obj = newObject(recipe.name);
    obj.setPosition(position);
    if (recipe.build) recipe.build(obj);
    endBuild();
    return obj;
}

void Engine::endBuild() {
    MJ_CHECK(buildDepth_ > 0, "endBuild with no build open");
    // An inner build ends here: from depth 2 to 1 nothing runs, and the components wait for the
    // outermost endBuild.
    if (--buildDepth_ > 0) return;
    physics_->buildEnded();
    runCreates();
}

void Engine::runCreates() {
    // onCreate may build more; those run in this same loop, in order, and a
    // build that ends inside it must not start the list over.
    if (runningCreates_) return;
    runningCreates_ = true;
    // Goes by index and reads the size each time, because an onCreate that builds more appends to
    // this vector and may move its storage.
    for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i];
        // A component removed while it waited is skipped; the graveyard keeps it readable until
        // compact().
        if (!c->dead_) c->onCreate();
    }
    pendingCreate_.clear();
    runningCreates_ = false;
}

// In Release the frame runs as it always did; only the check build stops.
void Engine::checkBuildsClosed() const { MJ_CHECK(buildDepth_ == 0, "a frame run while a build is open"); }

void Engine::componentAttached(Component& c, bool wantsFrame, bool wantsPhysics) {
    c.order_ = nextOrder_++;
    c.wantsFrame_ = wantsFrame;
    c.wantsPhysics_ = wantsPhysics;
    if (wantsFrame) frameList_.push_back(&c);
    if (wantsPhysics) physicsList_.push_back(&c);
    // typeid gives the component's actual class, so a lookup by a base class does not find it. The
    // lists are filled before onCreate, which can therefore already find its own component.
    byType_[std::type_index(typeid(c))].push_back(&c);
    pendingStart_.push_back(&c);
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(&c);
    } else {
        c.onCreate();
    }
}

void Engine::keepAcrossLoads(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    // The flag goes on the root, since a child is removed along with its parents.
    root->keepAcrossLoads_ = true;
}

void Engine::bringToFront(GameObject& object) {
    std::vector<GameObject*> moved;
    auto collect = [&](auto& self, GameObject& o) -> void {
        moved.push_back(&o);
        for (GameObject* c : o.children_) self(self, *c);
    };
    collect(collect, object);
    // The moved objects keep their order among themselves.
    std::sort(moved.begin(), moved.end(), [](GameObject* a, GameObject* b) { return a->order_ < b->order_; });
    // Fresh numbers are above all those in use. Objects numbered 4, 6 and 9 with nextOrder_ at 20
    // become 20, 21 and 22.
    for (GameObject* o : moved) o->order_ = nextOrder_++;
    orderedDirty_ = true;
    // Stable, because buttons on one object share its number and must keep their order.
    std::stable_sort(buttons_.begin(), buttons_.end(), [](UIButton* a, UIButton* b) {
        return a->gameObject().order_ < b->gameObject().order_;
    });
    for (auto& [tag, objects] : byTag_)
        std::sort(objects.begin(), objects.end(), [](GameObject* a, GameObject* b) { return a->order_ < b->order_; });
}

void Engine::markPendingDestroy(GameObject& object) {
    object.pendingDestroy_ = true;
    for (GameObject* c : object.children_) markPendingDestroy(*c);
}

void Engine::destroy(GameObject& object) {
    MJ_CHECK(object.engine_ == this, "destroy of an object of another engine");
    if (object.pendingDestroy_) return;
    markPendingDestroy(object);
    // Queues the handle, not a pointer, and only for the object asked for: removeObject takes the
    // children with it.
    destroyQueue_.push_back(object.handle_);
}

void Engine::destroy(GameObject& object, float seconds) {
    MJ_CHECK(object.engine_ == this, "destroy of an object of another engine");
    if (object.pendingDestroy_) return;
    const std::int64_t due = nowMicros_ + secondsToMicros(seconds);
    // An earlier request is pushed without taking out the old entry, so one object can have
    // several. At 2 s, a delay of 5 s is due at 7 s; a delay of 1 s then adds an entry for 3 s,
    // and one of 4 s, due at 6 s, is dropped.
    if (due >= object.destroyDueMicros_) return;
    object.destroyDueMicros_ = due;
    delayed_.push_back({due, object.handle_});
    // std::greater turns the standard max-heap into one with the earliest time in front; code that
    // pops from it must use the same comparison.
    std::push_heap(delayed_.begin(), delayed_.end(), std::greater<>{});
}

void Engine::removeObject(GameObject& object) {
    // Children first, so that a parent's removal never leaves a child behind.
    while (!object.children_.empty()) removeObject(*object.children_.back());
    // The game's hooks see the object whole, before the engine takes it apart.
    for (std::size_t i = 0; i < object.components_.size(); ++i) object.components_[i]->onRemove();
    object.removing_ = true;
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
    }
    if (object.body_) physics_->objectRemoved(object);
    // Routines are only flagged here; compact() destroys their frames later.
    for (Routine::Handle h : object.routines_) h.promise().finished = true;
    if (!object.routines_.empty()) routinesFinished_ = true;
    object.routines_.clear();
    for (auto& c : object.components_) {
        c->onDetach();
        c->dead_ = true;
        // The engine's lists still point at the component, so it must stay in memory until
        // compact() has filtered them.
        graveyard_.push_back(std::move(c));
    }
    object.components_.clear();
    if (!object.tag_.empty()) {
        auto& v = byTag_[object.tag_];
        v.erase(std::remove(v.begin(), v.end(), &object), v.end());
    }
    Slot& slot = slots_[object.handle_.index];
    ++slot.generation;
    // Generation 0 is skipped when the counter wraps, so no object is given a handle with it.
    if (slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(object.handle_.index);
    // Moving the owner keeps the object itself in place, so references to it hold until compact().
    objectGraveyard_.push_back(std::move(slot.object));
    --liveObjects_;
    orderedDirty_ = true;
    needsCompaction_ = true;
}

void Engine::compact() {
    // Routine frames first: their locals may still point at components.
    if (routinesFinished_) {
        // The predicate also destroys the finished routine's frame, just before its handle leaves
        // the list.
        std::erase_if(routines_, [](Routine::Handle h) {
            if (!h.promise().finished) return false;
            h.destroy();
            return true;
        });
        routinesFinished_ = false;
    }
    if (!needsCompaction_) return;
    auto dead = [](Component* c) { return c->dead_; };
    // Every list is filtered before the graveyard is cleared, because the tests read dead_ from
    // the components themselves.
    std::erase_if(frameList_, dead);
    std::erase_if(physicsList_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(buttons_, [](UIButton* b) { return static_cast<Component*>(b)->dead_; });
    std::erase_if(animators_, [](Animator* a) { return static_cast<Component*>(a)->dead_; });
    std::erase_if(sprites_, [](SpriteRenderer* s) { return static_cast<Component*>(s)->dead_; });
    std::erase_if(rects_, [](RectTransform* r) { return static_cast<Component*>(r)->dead_; });
    for (auto it = byType_.begin(); it != byType_.end();) {
        std::erase_if(it->second, dead);
        // A type with no components left loses its entry; erase returns the next position, so the
        // loop does not advance by itself.
        it = it->second.empty() ? byType_.erase(it) : std::next(it);
    }
    // Components are freed before the objects they point back to.
    graveyard_.clear();
    objectGraveyard_.clear();
    needsCompaction_ = false;
}

} // namespace engine
