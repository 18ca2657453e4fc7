#include "game/layouts/GameActors.h"

#include "engine/core/Translate.h"
#include "game/layouts/StatisticsRows.h"
#include "game/quiz/GameManager.h"
#include "game/screens/resultsManager.h"

namespace game {

using namespace engine;

namespace {

// Where the panel stands in the 1280 x 720 layout. Nothing pauses the play
// field at the end of a game, so the panel hides the question and the answer
// boxes but leaves the strip the character and the zombies run on, the ground
// line (y 590) and the controls under it (y 588 on) in sight. It is a wide
// board over the boxes (y 170 to 480) with a sheet rising from its middle
// over the question (from y 20): so the coin, score and level plates in the
// top corners and the back button stay uncovered too.
constexpr Rect kBoard{104, 170, 1072, 310};
constexpr Rect kSheet{400, 20, 480, 460};
// The sentence on the sheet, between the ribbon and the table's headings.
constexpr Rect kWords{kSheet.x + 24, 80, kSheet.width - 48, 48};

// A rectangle given in the layout, relative to the board.
constexpr Rect onBoard(Rect r) { return {r.x - kBoard.x, r.y - kBoard.y, r.width, r.height}; }

} // namespace

void buildResultsPanel(LayoutKit& kit, GameObject& canvas, GameManager& game) {
    UIImage& board = kit.image(canvas, "gameOverScreen", kBoard, "resultsBoard");
    GameObject& p = board.gameObject();
    kit.image(p, "Sheet", onBoard(kSheet), "resultsPanel");
    kit.label(p, "Heading", onBoard({kSheet.x + 130, kSheet.y + 8, 220, 50}), tr("Well done!"), 32, TextAlign::Center,
              true);
    // Under the ribbon, room for the game's sentence in two lines, which a
    // long translation wraps to; then the table, whose heading row sits one
    // row above `top` and whose twelfth row still ends inside the sheet.
    auto& results = p.addComponent<resultsManager>();
    results.words = &kit.label(p, "ResultsWords", onBoard(kWords), "", 20);
    const float columns[4] = {kSheet.x - kBoard.x + 85, kSheet.x - kBoard.x + 190, kSheet.x - kBoard.x + 295,
                              kSheet.x - kBoard.x + 400};
    static_cast<StatisticsTable&>(results) = statisticsRows(kit, p, onBoard({0, 158, 0, 0}).y, 24, columns, 21);

    // One button on each wing of the board, with its caption under it.
    const float leftWing = (kBoard.x + kSheet.x) / 2;
    const float rightWing = (kSheet.x + kSheet.width + kBoard.x + kBoard.width) / 2;
    UIButton& replay = kit.button(p, "ReplayButton", onBoard({leftWing - 55, 222, 110, 110}), "replayButton");
    // Listed after the controls, so while the panel shows these keys press
    // its buttons and not the jump (Space and the jump button still jump).
    replay.shortcuts = {Key::Enter, Key::GamepadA};
    replay.onClick.push_back([&game] { game.replayLevel(); });
    kit.caption(replay, "ReplayCaption", onBoard({leftWing - 125, 340, 250, 50}), tr("Play again"), 30);
    UIButton& choose =
        kit.button(p, "ChooseTablesButton", onBoard({rightWing - 55, 222, 110, 110}), "chooseTablesButton");
    choose.shortcuts = {Key::GamepadB};
    choose.onClick.push_back([&game] { game.reSelectLevels(); });
    kit.caption(choose, "ChooseTablesCaption", onBoard({rightWing - 125, 340, 250, 50}), tr("New tables"), 30);
    // Under "Play again", inside the wing's card, for a rematch of the facts
    // the schedule has due.
    UIButton& practise = kit.button(p, "PractiseButton", onBoard({leftWing - 120, 395, 240, 54}), "selectAllButton");
    // Narrow enough that the words break after "my".
    kit.label(practise.gameObject(), "Caption", {35, 0, 170, 54}, tr("Practise my tricky ones"), 20,
              TextAlign::Center, true, LayoutKit::kWhite);
    practise.onClick.push_back([&game] { game.practiseTrickyOnes(); });
    results.practiseButton = &practise.gameObject();
    practise.gameObject().setActive(false);
    p.setActive(false);
    game.gameOverScreen = &p;
}

} // namespace game
