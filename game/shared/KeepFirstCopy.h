#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace game {

// For a component the program keeps one copy of across screen loads (the
// sound player, the ad manager): call from onCreate with the program's slot.
// The first copy takes the slot and its object survives later loads; a copy
// made while the first lives removes its whole object now and gets false, so
// it runs none of its own set-up.
template <class T>
bool keepFirstCopy(T& self, engine::Ref<T>& instance) {
    if (instance && instance.get() != &self) {
        self.engine().destroy(self.gameObject());
        return false;
    }
    instance.reset(&self);
    self.engine().keepAcrossLoads(self.gameObject());
    return true;
}

} // namespace game
