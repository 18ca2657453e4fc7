#pragma once

namespace game {

// The screens in build order: the title at 0, table selection at 1, the game at 2.
inline constexpr const char* kTitleScreen = "0) Title";
inline constexpr const char* kSelectQuestionsScreen = "1) SelectQuestions";
inline constexpr const char* kGameScreen = "2) Scene1";

} // namespace game
