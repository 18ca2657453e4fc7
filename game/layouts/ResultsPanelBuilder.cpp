#include "game/layouts/GameActors.h"

#include "game/layouts/StatisticsRows.h"
#include "game/quiz/GameManager.h"
#include "game/screens/resultsManager.h"

namespace game {

using namespace engine;

void buildResultsPanel(LayoutKit& kit, GameObject& canvas, GameManager& game) {
    UIImage& panel = kit.image(canvas, "gameOverScreen", {240, 60, 800, 600}, "resultsPanel");
    GameObject& p = panel.gameObject();
    kit.label(p, "Heading", {250, 8, 300, 72}, "Well done!", 44, TextAlign::Center, true);
    const float columns[4] = {190, 330, 470, 610};
    auto& results = p.addComponent<resultsManager>();
    static_cast<StatisticsTable&>(results) = statisticsRows(kit, p, 140, 29, columns, 23);
    UIButton& replay = kit.button(p, "ReplayButton", {150, 500, 76, 76}, "replayButton");
    replay.shortcuts = {Key::Enter, Key::GamepadA};
    replay.onClick.push_back([&game] { game.replayLevel(); });
    kit.label(p, "ReplayCaption", {234, 506, 170, 64}, "Play again", 26, TextAlign::Left, true);
    UIButton& choose = kit.button(p, "ChooseTablesButton", {430, 500, 76, 76}, "chooseTablesButton");
    choose.shortcuts = {Key::GamepadB};
    choose.onClick.push_back([&game] { game.reSelectLevels(); });
    kit.label(p, "ChooseTablesCaption", {514, 506, 180, 64}, "New tables", 26, TextAlign::Left, true);
    p.setActive(false);
    game.gameOverScreen = &p;
}

} // namespace game
