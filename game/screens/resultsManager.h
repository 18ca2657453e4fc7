#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/UIText.h"
#include "game/shared/StatisticsTable.h"

namespace game {

class GameManager;

// The end-of-game panel. It fills its table from the game controller's
// per-game counters before its first frame, which is when the panel is
// first shown, at the end of a game.
class resultsManager : public engine::Component, public StatisticsTable {
public:
    float perc = 0;
    engine::Ref<GameManager> theGamMan;
    // One sentence beside "Well done!" on what this game did, from the
    // answer record (ResultsWords).
    engine::Ref<engine::UIText> words;
    // "Practise my tricky ones", shown only when some fact is due.
    engine::Ref<engine::GameObject> practiseButton;

    void onStart() override;

    // c out of a as a whole percentage, halves to even ("67" for 2 of 3).
    static float roundedPercentage(int c, int a);
    static std::string percentageText(float rounded);
};

} // namespace game
