#pragma once

#include "engine/core/Engine.h"
#include "game/screens/AudioManager.h"

#include <vector>

namespace game {

// The sound player's list: every sound of the game, synthesised once per
// program, with its volume and whether it loops.
std::vector<Sound> gameSounds(engine::Engine& engine);

} // namespace game
