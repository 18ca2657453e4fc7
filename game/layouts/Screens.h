#pragma once

#include "engine/core/Engine.h"

namespace game {

inline constexpr const char* kTitleScreen = "0) Title";
inline constexpr const char* kSelectQuestionsScreen = "1) SelectQuestions";
inline constexpr const char* kGameScreen = "2) Scene1";

// Registers the game's screens in build order: the title screen at 0, table
// selection at 1, the game at 2.
void registerScreens(engine::Engine& engine);

} // namespace game
