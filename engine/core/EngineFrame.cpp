/*
 * Advances the game by one frame and runs what lives on that timeline: fixed physics steps,
 * component callbacks, coroutines, animation, screen changes and removals. runFrame fixes the
 * frame's time and pause state first, and the passes after it read those values. Passes loop by
 * index because callbacks may append to the lists they walk. Handle-queued removals and requested
 * screen changes wait for endOfFrame, after drawing, so the passes do not have objects taken away
 * by those queues midway.
 */
#include "engine/core/Engine.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRouter.h"

#include <algorithm>

namespace engine {

// Only records when the routine may go on; routinePass does the resuming. Storing the frame index
// as well means that even a wait of zero seconds, begun in frame 12, resumes in frame 13 at the
// earliest.
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtMicros = p.engine->timeMicros() + secondsToMicros(seconds);
    p.suspendedFrame = p.engine->frameIndex();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // The time condition is met at once, so the frame index alone holds the routine back.
    p.resumeAtMicros = p.engine->timeMicros();
    p.suspendedFrame = p.engine->frameIndex();
}

// ---------------------------------------------------------------- routines

void Engine::startRoutine(GameObject& owner, Routine routine) {
    // A refused routine is freed unrun, with the argument.
    MJ_CHECK(owner.engine_ == this, "a routine started on an object of another engine");
    MJ_CHECK(!owner.removing_, "a routine started on an object that is being removed");
    // From here this function owns the coroutine frame: it must either destroy it or put it in the
    // lists.
    Routine::Handle h = routine.release();
    if (!h) return;
    // Both fields must be set before the first resume, since await_suspend reads the engine
    // through the promise.
    h.promise().engine = this;
    h.promise().owner = &owner;
    // The body runs at once, inside this call, up to its first suspension. A routine that finishes
    // here never enters the lists.
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    owner.routines_.push_back(h);
    routines_.push_back(h);
}

void Engine::routinePass() {
    // The count is fixed up front: a routine started by another during this pass has already run
    // its first part and waits for a later frame.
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
            // The owner's list drops the handle now, while routines_ keeps it, marked finished, so
            // the indexes of this loop do not shift.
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

// Only notes the request, which endOfFrame carries out; the last valid request in a frame wins,
// and a bad position leaves an earlier one standing.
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

// Builds immediately, unlike loadScreen, so the current objects are removed during this call.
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
    // Only roots are gathered, as children go with their parent; keepAcrossLoads_ on a child
    // therefore has no effect here. Collecting first keeps removal out of the walk over slots_.
    for (auto& slot : slots_)
        if (slot.object && !slot.object->parent_ && !slot.object->keepAcrossLoads_) leaving.push_back(slot.object.get());
    for (GameObject* o : leaving) markPendingDestroy(*o);
    for (GameObject* o : leaving) removeObject(*o);
    compact();
    // A pause belongs to the screen it stopped.
    paused_ = false;
    // Set before the builder runs, so code called from it already sees the new position.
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
        // Skipped entries stay in the list and are tried again on later calls, so onStart waits
        // until the object is active and the component enabled.
        if (obj.pendingDestroy_ || !obj.activeInHierarchy_ || !c->enabled_) continue;
        c->started_ = true;
        // Cleared rather than erased, so positions hold while onStart appends; the nulls are swept
        // after the loop.
        pendingStart_[i] = nullptr;
        any = true;
        c->onStart();
    }
    if (any) std::erase(pendingStart_, nullptr);
}

// Spends the frame's time in fixed steps and carries the rest over. With a step of 20000, a limit
// of 5 and 130000 accumulated, five steps leave 30000, which the final modulo cuts to 10000.
void Engine::physicsPass() {
    accumulatorMicros_ += frameMicros_;
    int steps = 0;
    while (accumulatorMicros_ >= options_.fixedStepMicros && steps < options_.maxStepsPerFrame) {
        accumulatorMicros_ -= options_.fixedStepMicros;
        ++steps;
        // Components created in the previous step get their onStart before this step's callbacks.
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
    // Taken out of the physics world first, so contacts recorded while handlers run cannot disturb
    // this loop.
    const auto contacts = std::move(begun);
    begun.clear();
    auto notify = [](Collider& self, Collider& other) {
        GameObject& obj = self.gameObject();
        // Components added by a handler do not hear the contact that is being delivered.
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
    // The heap keeps the earliest due time in front. A paused frame leaves delayed destroys
    // waiting, but the queue and screen request below are still handled.
    while (!framePaused_ && !delayed_.empty() && delayed_.front().dueMicros <= nowMicros_) {
        std::pop_heap(delayed_.begin(), delayed_.end(), std::greater<>{});
        const DelayedDestroy d = delayed_.back();
        delayed_.pop_back();
        // An entry counts only if its due time is still the object's own: if destroyDueMicros_ is
        // now 3000, an entry for 5000 is ignored. The handle lookup covers objects already gone.
        if (GameObject* o = get(d.handle); o && o->destroyDueMicros_ == d.dueMicros) destroy(*o);
    }
    // Removing one object can remove others queued after it (its children).
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* o = get(destroyQueue_[i])) removeObject(*o);
    destroyQueue_.clear();
    if (requestedScreen_) {
        const std::size_t next = *requestedScreen_;
        // Cleared before building, so a loadScreen call made by the builder survives until the end
        // of the next frame.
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
    // The clock never steps back. If it stands at 1000 and reads 900, then 1100, the frames last 0
    // and 100, so no time is counted twice.
    clockMicros_ = std::max(clockMicros_, next);
    // Copied once, so a pause or resume during the frame changes its passes only from the next
    // frame.
    framePaused_ = paused_;
    // A paused frame takes no game time: after the resume the game goes on
    // from where it stopped instead of catching up.
    frameMicros_ = framePaused_ ? 0 : elapsed;
    nowMicros_ += frameMicros_;

    if (inputSource_) inputSource_->poll(*this, *input_);
    ui_->route(*input_);
    if (!framePaused_) {
        physicsPass();
        // A frame may be too short for any physics step, so starts are run here as well, ahead of
        // onFrame.
        runPendingStarts();
        framePass();
        routinePass();
        animationPass();
    }
    renderer_->draw(*this);
    endOfFrame();
}

} // namespace engine
