#pragma once

#include "engine/core/Handle.h"

#include <cstdint>

namespace engine {

class Collider;
class Engine;
class GameObject;

// Base of everything attached to a scene object. The engine calls the
// lifecycle hooks; a component overrides the ones it needs, publicly (the
// engine looks at the overrides when the component is added, and only the
// components that override onFrame or onPhysicsStep are visited by that pass).
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // At creation. Inside a template or a screen's set-up this runs once the
    // whole set-up is done, so the fields it sets are already there.
    virtual void onCreate() {}
    // Before the object's first frame or first physics step, whichever comes
    // first, once the object is active.
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    // A contact involving a trigger collider began; called after the physics
    // step, on the components of both sides.
    virtual void onTriggerBegin(Collider& /*other*/) {}
    // Its object is being removed (a destroy, a screen load, or the end of
    // the engine), after the objects under it are gone and while its own
    // object still has all its components. It runs whether or not the
    // component ever started, and it is the last call it gets. When the
    // engine itself is being torn down, finds are not allowed (see
    // Engine::findComponent).
    virtual void onRemove() {}

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const { return *engine_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool started() const { return started_; }

protected:
    Component() = default;
    // Engine-side set-up of built-in components (physics, audio, UI), run the
    // moment the component is attached, before any game code sees it. Only
    // the engine's own components override these two.
    virtual void onAttach() {}
    // Engine-side clean-up, run when the object is removed, after every
    // component's onRemove; game components use onRemove.
    virtual void onDetach() {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool dead_ = false;
    bool wantsFrame_ = false;
    bool wantsPhysics_ = false;
    std::uint64_t order_ = 0; // creation order, for stable passes
};

} // namespace engine
