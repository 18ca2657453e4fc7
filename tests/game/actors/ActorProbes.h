#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Live objects of that name, not counting those already on their way out.
inline int countNamed(const engine::Engine& e, const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : e.objectsInOrder()) n += o->name() == name && !o->isPendingDestroy();
    return n;
}

// Runs frames one at a time until the object is gone; how many ran
// (limit + 1 when it outlived them all). `eachFrame` looks after every one.
inline int framesUntilGone(engine::Engine& e, engine::ObjectHandle h, int limit,
                           const std::function<void()>& eachFrame = {}) {
    for (int n = 1; n <= limit; ++n) {
        e.runFrame();
        if (eachFrame) eachFrame();
        if (!e.isAlive(h)) return n;
    }
    return limit + 1;
}

// Hears every trigger contact of its object, so a test can tell "never
// touched" from "touched and ignored".
struct TouchProbe : engine::Component {
    std::vector<std::string> tags;
    void onTriggerBegin(engine::Collider& other) override { tags.push_back(other.gameObject().tag()); }
};

} // namespace testsupport
