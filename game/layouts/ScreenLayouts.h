#pragma once

#include "engine/core/Engine.h"

namespace game {

// The three screens' set-ups: every object, where it is, what it shows.
void buildTitleScreen(engine::Engine& engine);
void buildSelectQuestionsScreen(engine::Engine& engine);
void buildGameScreen(engine::Engine& engine);

} // namespace game
