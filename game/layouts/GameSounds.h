#pragma once

#include "engine/core/Engine.h"
#include "engine/render/RectTransform.h"
#include "game/shared/AudioManager.h"

#include <vector>

namespace game {

// The sound player's list: every sound of the game, synthesised once per
// program, with its volume and whether it loops.
std::vector<Sound> gameSounds(engine::Engine& engine);

class LayoutKit;
class soundButtonController;

// The music and effects toggles, at `musicAt` and `effectsAt` on `parent`,
// run by a soundButtonController added to `holder`.
soundButtonController& soundSwitches(LayoutKit& kit, engine::GameObject& holder, engine::GameObject& parent,
                                     engine::Rect musicAt, engine::Rect effectsAt);

} // namespace game
