#include "engine/core/Engine.h"

#include "engine/ads/AdService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool isObjectAlive(const Engine& engine, ObjectHandle handle) { return engine.isAlive(handle); }

std::int64_t secondsToMicros(double seconds) {
    if (!(seconds > 0)) return 0;
    return std::llround(seconds * 1e6);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtMicros = p.engine->timeMicros() + secondsToMicros(seconds);
    p.suspendedFrame = p.engine->frameIndex();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtMicros = p.engine->timeMicros();
    p.suspendedFrame = p.engine->frameIndex();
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
    tearingDown_ = true;
    for (auto& slot : slots_)
        if (slot.object && !slot.object->parent_) markPendingDestroy(*slot.object);
    for (auto& slot : slots_)
        if (slot.object && !slot.object->parent_) removeObject(*slot.object);
    compact();
}

void Engine::setAudioBackend(std::unique_ptr<AudioBackend> backend) { audio_ = std::move(backend); }
void Engine::setAdService(std::unique_ptr<AdService> service) { ads_ = std::move(service); }
void Engine::setInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
void Engine::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
void Engine::setPrefs(PrefsStore* store) { prefs_ = store ? store : ownPrefs_.get(); }

float Engine::deltaTime() const {
    if (inPhysicsStep_) return fixedStep();
    return static_cast<float>(frameMicros_) / 1e6f;
}

Camera* Engine::mainCamera() const { return findComponent<Camera>(); }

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
    Slot& slot = slots_[index];
    slot.object.reset(new GameObject(*this, ObjectHandle{index, slot.generation}, std::move(name), nextOrder_++));
    ++liveObjects_;
    orderedDirty_ = true;
    return *slot.object;
}

GameObject& Engine::createObject(std::string name) { return newObject(std::move(name)); }

GameObject& Engine::spawn(const Template& recipe, Vec3 position) {
    beginBuild();
    GameObject& obj = newObject(recipe.name);
    obj.setPosition(position);
    if (recipe.build) recipe.build(obj);
    endBuild();
    return obj;
}

void Engine::endBuild() {
    MJ_CHECK(buildDepth_ > 0, "endBuild with no build open");
    if (--buildDepth_ > 0) return;
    physics_->buildEnded();
    runCreates();
}

void Engine::runCreates() {
    // onCreate may build more; those run in this same loop, in order, and a
    // build that ends inside it must not start the list over.
    if (runningCreates_) return;
    runningCreates_ = true;
    for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i];
        if (!c->dead_) c->onCreate();
    }
    pendingCreate_.clear();
    runningCreates_ = false;
}

// In Release the frame runs as it always did; only the check build stops.
void Engine::checkBuildsClosed() const { MJ_CHECK(buildDepth_ == 0, "a frame run while a build is open"); }

GameObject* Engine::get(ObjectHandle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    if (!slot.object || slot.generation != handle.generation) return nullptr;
    return slot.object.get();
}

void Engine::componentAttached(Component& c, bool wantsFrame, bool wantsPhysics) {
    c.order_ = nextOrder_++;
    c.wantsFrame_ = wantsFrame;
    c.wantsPhysics_ = wantsPhysics;
    if (wantsFrame) frameList_.push_back(&c);
    if (wantsPhysics) physicsList_.push_back(&c);
    byType_[std::type_index(typeid(c))].push_back(&c);
    pendingStart_.push_back(&c);
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(&c);
    } else {
        c.onCreate();
    }
}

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
    for (GameObject* o : it->second)
        if (!o->pendingDestroy_) return o;
    return nullptr;
}

void Engine::keepAcrossLoads(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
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
    for (GameObject* o : moved) o->order_ = nextOrder_++;
    orderedDirty_ = true;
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
    destroyQueue_.push_back(object.handle_);
}

void Engine::destroy(GameObject& object, float seconds) {
    MJ_CHECK(object.engine_ == this, "destroy of an object of another engine");
    if (object.pendingDestroy_) return;
    const std::int64_t due = nowMicros_ + secondsToMicros(seconds);
    if (due >= object.destroyDueMicros_) return;
    object.destroyDueMicros_ = due;
    delayed_.push_back({due, object.handle_});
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
    for (Routine::Handle h : object.routines_) h.promise().finished = true;
    if (!object.routines_.empty()) routinesFinished_ = true;
    object.routines_.clear();
    for (auto& c : object.components_) {
        c->onDetach();
        c->dead_ = true;
        graveyard_.push_back(std::move(c));
    }
    object.components_.clear();
    if (!object.tag_.empty()) {
        auto& v = byTag_[object.tag_];
        v.erase(std::remove(v.begin(), v.end(), &object), v.end());
    }
    Slot& slot = slots_[object.handle_.index];
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(object.handle_.index);
    objectGraveyard_.push_back(std::move(slot.object));
    --liveObjects_;
    orderedDirty_ = true;
    needsCompaction_ = true;
}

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

void Engine::compact() {
    // Routine frames first: their locals may still point at components.
    if (routinesFinished_) {
        std::erase_if(routines_, [](Routine::Handle h) {
            if (!h.promise().finished) return false;
            h.destroy();
            return true;
        });
        routinesFinished_ = false;
    }
    if (!needsCompaction_) return;
    auto dead = [](Component* c) { return c->dead_; };
    std::erase_if(frameList_, dead);
    std::erase_if(physicsList_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(buttons_, [](UIButton* b) { return static_cast<Component*>(b)->dead_; });
    std::erase_if(animators_, [](Animator* a) { return static_cast<Component*>(a)->dead_; });
    std::erase_if(sprites_, [](SpriteRenderer* s) { return static_cast<Component*>(s)->dead_; });
    std::erase_if(rects_, [](RectTransform* r) { return static_cast<Component*>(r)->dead_; });
    for (auto it = byType_.begin(); it != byType_.end();) {
        std::erase_if(it->second, dead);
        it = it->second.empty() ? byType_.erase(it) : std::next(it);
    }
    graveyard_.clear();
    objectGraveyard_.clear();
    needsCompaction_ = false;
}

// ---------------------------------------------------------------- routines

void Engine::startRoutine(GameObject& owner, Routine routine) {
    // A refused routine is freed unrun, with the argument.
    MJ_CHECK(owner.engine_ == this, "a routine started on an object of another engine");
    MJ_CHECK(!owner.removing_, "a routine started on an object that is being removed");
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().engine = this;
    h.promise().owner = &owner;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    owner.routines_.push_back(h);
    routines_.push_back(h);
}

void Engine::routinePass() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i];
        auto& p = h.promise();
        if (p.finished || p.suspendedFrame >= frameIndex_ || nowMicros_ < p.resumeAtMicros) continue;
        h.resume();
        if (h.done()) {
            // Its frame is freed at the end of the frame, with the others.
            p.finished = true;
            routinesFinished_ = true;
            auto& owned = p.owner->routines_;
            owned.erase(std::find(owned.begin(), owned.end(), h));
        }
    }
}

// ---------------------------------------------------------------- screens

void Engine::addScreen(std::string name, ScreenBuilder build) {
    screens_.push_back({std::move(name), std::move(build)});
}

std::optional<std::size_t> Engine::screenPosition(std::string_view name) const {
    for (std::size_t i = 0; i < screens_.size(); ++i)
        if (screens_[i].name == name) return i;
    return std::nullopt;
}

void Engine::loadScreen(std::size_t position) {
    if (position >= screens_.size()) {
        log_.error("no screen at build position " + std::to_string(position));
        return;
    }
    requestedScreen_ = position;
}

void Engine::loadScreen(std::string_view name) {
    if (auto at = screenPosition(name)) {
        requestedScreen_ = *at;
    } else {
        log_.error("no screen named \"" + std::string(name) + "\"");
    }
}

void Engine::startScreen(std::size_t position) {
    if (position >= screens_.size()) {
        log_.error("no screen at build position " + std::to_string(position));
        return;
    }
    buildScreen(position);
}

void Engine::buildScreen(std::size_t position) {
    // Everything goes except the objects kept across loads.
    std::vector<GameObject*> leaving;
    for (auto& slot : slots_)
        if (slot.object && !slot.object->parent_ && !slot.object->keepAcrossLoads_) leaving.push_back(slot.object.get());
    for (GameObject* o : leaving) markPendingDestroy(*o);
    for (GameObject* o : leaving) removeObject(*o);
    compact();
    // A pause belongs to the screen it stopped.
    paused_ = false;
    currentScreen_ = position;
    beginBuild();
    if (screens_[position].build) screens_[position].build(*this);
    endBuild();
}

// ---------------------------------------------------------------- frame

void Engine::runPendingStarts() {
    if (pendingStart_.empty()) return;
    bool any = false;
    // onStart may create components; they join this same loop.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->dead_ || c->started_) continue;
        GameObject& obj = *c->object_;
        if (obj.pendingDestroy_ || !obj.activeInHierarchy_ || !c->enabled_) continue;
        c->started_ = true;
        pendingStart_[i] = nullptr;
        any = true;
        c->onStart();
    }
    if (any) std::erase(pendingStart_, nullptr);
}

void Engine::physicsPass() {
    accumulatorMicros_ += frameMicros_;
    int steps = 0;
    while (accumulatorMicros_ >= options_.fixedStepMicros && steps < options_.maxStepsPerFrame) {
        accumulatorMicros_ -= options_.fixedStepMicros;
        ++steps;
        runPendingStarts();
        inPhysicsStep_ = true;
        const std::size_t n = physicsList_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = physicsList_[i];
            if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->onPhysicsStep();
        }
        physics_->step(fixedStep());
        deliverTriggers();
        inPhysicsStep_ = false;
        ++physicsSteps_;
    }
    // A stall must not turn into a burst of catch-up steps next frame.
    if (steps == options_.maxStepsPerFrame) accumulatorMicros_ %= options_.fixedStepMicros;
}

void Engine::deliverTriggers() {
    auto& begun = physics_->begunContacts();
    if (begun.empty()) return;
    const auto contacts = std::move(begun);
    begun.clear();
    auto notify = [](Collider& self, Collider& other) {
        GameObject& obj = self.gameObject();
        const std::size_t n = obj.components().size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = obj.components()[i].get();
            if (c->enabled()) c->onTriggerBegin(other);
        }
    };
    for (const auto& contact : contacts) {
        // The older object hears first, whatever order Box2D named them in.
        Collider* first = contact.a;
        Collider* second = contact.b;
        if (second->gameObject().order_ < first->gameObject().order_) std::swap(first, second);
        notify(*first, *second);
        notify(*second, *first);
    }
}

void Engine::framePass() {
    const std::size_t n = frameList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = frameList_[i];
        if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->onFrame();
    }
}

void Engine::animationPass() {
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        const Component* c = a;
        if (c->started_ && c->enabled_ && !c->dead_ && c->object_->activeInHierarchy_) a->advance(frameMicros_);
    }
}

void Engine::endOfFrame() {
    while (!framePaused_ && !delayed_.empty() && delayed_.front().dueMicros <= nowMicros_) {
        std::pop_heap(delayed_.begin(), delayed_.end(), std::greater<>{});
        const DelayedDestroy d = delayed_.back();
        delayed_.pop_back();
        if (GameObject* o = get(d.handle); o && o->destroyDueMicros_ == d.dueMicros) destroy(*o);
    }
    // Removing one object can remove others queued after it (its children).
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* o = get(destroyQueue_[i])) removeObject(*o);
    destroyQueue_.clear();
    if (requestedScreen_) {
        const std::size_t next = *requestedScreen_;
        requestedScreen_.reset();
        buildScreen(next);
    }
    compact();
}

void Engine::runFrame() {
    checkBuildsClosed();
    ++frameIndex_;
    const std::int64_t next = clock_->nextFrameMicros();
    const std::int64_t elapsed = std::max<std::int64_t>(0, next - clockMicros_);
    clockMicros_ = std::max(clockMicros_, next);
    framePaused_ = paused_;
    // A paused frame takes no game time: after the resume the game goes on
    // from where it stopped instead of catching up.
    frameMicros_ = framePaused_ ? 0 : elapsed;
    nowMicros_ += frameMicros_;

    if (inputSource_) inputSource_->poll(*this, *input_);
    ui_->route(*input_);
    if (!framePaused_) {
        physicsPass();
        runPendingStarts();
        framePass();
        routinePass();
        animationPass();
    }
    renderer_->draw(*this);
    endOfFrame();
}

} // namespace engine
