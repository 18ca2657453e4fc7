#include "game/layouts/GameActors.h"

#include "engine/core/Translate.h"
#include "game/actors/Player.h"
#include "game/actors/theBomb.h"
#include "game/quiz/GameManager.h"
#include "game/shared/GameState.h"

namespace game {

using namespace engine;

namespace {
constexpr Rect kTipPlate{316, 600, 656, 50};
} // namespace

void buildHud(LayoutKit& kit, GameObject& canvas, GameManager& game, GameObject& character) {
    GameObject& coins = kit.image(canvas, "CoinPlate", {20, 15, 220, 74}, "hudPanel").gameObject();
    kit.image(coins, "CoinIcon", {12, 9, 56, 56}, "goldCoin");
    game.totCoinsText = &kit.label(coins, "totCoinsText", {78, 0, 130, 74}, "20", 40, TextAlign::Left, true);

    GameObject& score = kit.image(canvas, "ScorePlate", {20, 97, 220, 64}, "hudPanel").gameObject();
    game.correctCounterText = &kit.label(score, "correctCounterText", {10, 0, 90, 64}, "0", 36, TextAlign::Right, true);
    // TRANSLATORS: after the count of right answers, the length of the game, e.g. "/ 10".
    game.totalQuestionsAsked =
        &kit.label(score, "totalQuestionsAsked", {105, 0, 105, 64}, trFormat("/ %s", "10"), 36, TextAlign::Left, true);

    GameObject& level = kit.image(canvas, "LevelPlate", {880, 15, 380, 96}, "hudPanel").gameObject();
    kit.label(level, "LevelCaption", {20, 4, 340, 30}, tr("Level"), 22, TextAlign::Center, true);
    game.currentLevel = &kit.label(level, "currentLevel", {8, 36, 56, 50}, "0", 32, TextAlign::Center, true);
    UISlider& bar = kit.slider(level, "theSilder", {68, 46, 244, 30});
    bar.setMaxValue(5);
    game.theSilder = &bar;
    game.nextLevel = &kit.label(level, "nextLevel", {316, 36, 56, 50}, "1", 32, TextAlign::Center, true);

    // A strategy set's tip, on the earth under the play field: below every
    // box, coin and zombie, between the move and the bomb buttons, and above
    // the banner's strip. A plain game has none to show.
    const std::string& tip = kit.engine().state<GameState>().tip;
    GameObject& tipPlate = kit.image(canvas, "TipPlate", kTipPlate, "hudPanel").gameObject();
    kit.label(tipPlate, "TipText", {10, 0, kTipPlate.width - 20, kTipPlate.height}, tip, 22, TextAlign::Center);
    tipPlate.setActive(!tip.empty());

    UIButton& back = kit.button(canvas, "BackButton", {20, 172, 76, 76}, "backButton");
    // Its keys reach it only while the results panel shows: before that the
    // pause button takes them (see buildPause).
    back.shortcuts = {Key::Escape, Key::GamepadB};
    back.onClick.push_back([&game] { game.previousPage(); });
    // Held weakly: a press after the character is gone does nothing.
    Ref<Player> player(character.getComponent<Player>());
    // Each move button reports its finger going down and coming up, so both
    // can be held at once, each by its own finger.
    UIButton& left = kit.button(canvas, "MoveLeft", {30, 588, 124, 124}, "moveLeft");
    UIButton& right = kit.button(canvas, "MoveRight", {178, 588, 124, 124}, "moveRight");
    UIButton& bomb = kit.button(canvas, "BombButton", {980, 588, 124, 124}, "bombOff");
    bomb.shortcuts = {Key::GamepadX};
    bomb.interactable = false;
    auto& bombState = bomb.gameObject().addComponent<theBomb>();
    bombState.bombOn = kit.art().ui("bombOn");
    bombState.bombOff = kit.art().ui("bombOff");
    UIButton& jump = kit.button(canvas, "JumpButton", {1128, 588, 124, 124}, "jumpButton");
    jump.shortcuts = {Key::GamepadA};
    if (player) {
        left.onPointerDown.push_back([player] {
            if (player) player->moveLeftPressed();
        });
        left.onPointerUp.push_back([player] {
            if (player) player->moveLeftReleased();
        });
        right.onPointerDown.push_back([player] {
            if (player) player->moveRightPressed();
        });
        right.onPointerUp.push_back([player] {
            if (player) player->moveRightReleased();
        });
        // The jump goes with the finger going down: a jump timed to pass
        // under a box cannot wait for the release.
        jump.onPointerDown.push_back([player] {
            if (player) player->jump();
        });
        // A purchase is a click: a finger that slides off the button
        // before it lets go spends nothing.
        bomb.onClick.push_back([player] {
            if (player) player->dropTheBomb();
        });
    }
}

} // namespace game
