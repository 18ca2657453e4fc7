#pragma once

#include "engine/core/Engine.h"

#include <string>

namespace testsupport {

// The first object of that name in the engine's order, or null.
inline engine::GameObject* named(engine::Engine& engine, const std::string& name) {
    for (engine::GameObject* o : engine.objectsInOrder())
        if (o->name() == name) return o;
    return nullptr;
}

} // namespace testsupport
