#pragma once

#include "engine/core/Engine.h"
#include "game/shared/ScreenNames.h"

namespace game {

// Registers the game's screens in build order: the title screen at 0, table
// selection at 1, the game at 2.
void registerScreens(engine::Engine& engine);

} // namespace game
