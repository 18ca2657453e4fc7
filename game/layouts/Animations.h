#pragma once

#include "engine/core/GameObject.h"
#include "game/layouts/LayoutKit.h"

namespace game {

// The actors' sprite animations, as layout data for their animators. Each
// call sets the whole table, so calling it again changes nothing.

// On the character's own object (an animator is added if it has none): the
// standing picture while its "speed" is below 0.1, the walk at or above.
void addCharacterAnimation(LayoutKit& kit, engine::GameObject& character);

// On a zombie's "look" child, the object with its sprite renderer: the walk,
// always, with no parameter to set. A template can call it from its recipe
// with a kit made there: LayoutKit(object.engine()).
void addZombieAnimation(LayoutKit& kit, engine::GameObject& look);

} // namespace game
