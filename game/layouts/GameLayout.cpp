#include "game/layouts/ScreenLayouts.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/layouts/StatisticsRows.h"
#include "game/actors/theBomb.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/quiz/NumberLayout.h"
#include "game/screens/resultsManager.h"

namespace game {

using namespace engine;

namespace {

GameObject& questionBox(LayoutKit& kit, const std::string& name, float x) {
    // The picture is four by three with its two digit places side by side.
    GameObject& box = kit.sprite(name, "questionBox", {x, kQuestionY, 0}, {kQuestionBoxWidth, kQuestionBoxWidth * 0.75f}, 2);
    kit.sprite("one", "blankBox", {-0.2f * kQuestionBoxWidth, 0, 0}, kDigitSize, 3, &box);
    kit.sprite("two", "blankBox", {0.2f * kQuestionBoxWidth, 0, 0}, kDigitSize, 3, &box);
    return box;
}

void answerBox(LayoutKit& kit, int slot, GameManager& game) {
    const float x = kAnswerBoxX[slot];
    GameObject& box = kit.sprite("AnswerBox_" + std::to_string(slot + 1), "answerBox", {x, kAnswerBoxY, 0},
                                 {kAnswerBoxWidth, kAnswerBoxHeight}, 2);
    // Only the underside counts: the character butts the box from below.
    box.addComponent<AnswerBox>();
    game.answerBoxes[std::size_t(slot)] = &box;
    auto& hit = box.addComponent<BoxCollider>();
    hit.setTrigger(true);
    hit.setSize({kAnswerBoxWidth - 0.3f, 0.3f});
    hit.setOffset({0, -kAnswerBoxHeight / 2 + 0.15f});
    const char* places[3] = {"one", "two", "three"};
    // Three places, each 64 of the picture's 224 wide.
    for (int p = 0; p < 3; ++p)
        kit.sprite(places[p], "blankBox", {kAnswerBoxWidth * 64.f / 224.f * float(p - 1), 0, 0}, kDigitSize, 3, &box);
    box.addComponent<NumberLayout>().blank = game.blankBox;
    game.enemySpawnPoints[std::size_t(slot)] = &kit.object("SpawnPoint_" + std::to_string(slot + 1), {x, kAnswerBoxY - 1.1f, 0});
}

// What a butted box lets out. The outcomes' own behaviour lives in their
// components; these recipes give them their looks and their colliders.
void outcomeTemplates(LayoutKit& kit, GameManager& game) {
    Art* art = &kit.art();
    game.explosion = makeTemplate("explosion", [art](GameObject& o) {
        Engine& e = o.engine();
        for (int i = 0; i < 6; ++i) {
            GameObject& piece = e.createObject("piece");
            piece.setParent(&o, false);
            const float a = float(i) * 60.f * kDegToRad;
            piece.setLocalPosition({0.35f * std::cos(a), 0.35f * std::sin(a), 0});
            piece.setLocalEulerAngles({0, 0, float(i) * 60.f});
            auto& sr = piece.addComponent<SpriteRenderer>();
            sr.sprite = art->sprite("explosionPiece", {0.6f, 0.6f});
            sr.sortingOrder = 8;
        }
    });
    game.goldCoin = makeTemplate("goldCoin", [art](GameObject& o) {
        o.setLayer(kCoinLayer);
        auto& sr = o.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("goldCoin", {0.55f, 0.55f});
        sr.sortingOrder = 6;
        o.addComponent<Rigidbody>().setFixedRotation(true);
        o.addComponent<CircleCollider>().setRadius(0.25f);
    });
    game.theEnemy = makeTemplate("zombie", [art](GameObject& o) {
        o.setTag("Enemy");
        o.setLayer(kEnemyLayer);
        auto& hit = o.addComponent<CircleCollider>();
        hit.setRadius(0.35f);
        hit.setTrigger(true);
        // The feet of the picture stand on the ground line's floor.
        GameObject& look = o.engine().createObject("look");
        look.setParent(&o, false);
        look.setLocalPosition({0, 0.2f, 0});
        auto& sr = look.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("zombieWalk1", {0.9f, 1.2f});
        sr.sortingOrder = 4;
    });
}

void character(LayoutKit& kit) {
    GameObject& player = kit.sprite("Player", "playerStand", {0, kPlayerStartY, 0}, {1.45f, 2.1f}, 5);
    player.setTag("Player");
    player.setLayer(kPlayerLayer);
    player.setLocalScale({kPlayerScale, kPlayerScale, kPlayerScale});
    auto& body = player.addComponent<Rigidbody>();
    body.setFixedRotation(true);
    // Zombies walk into a character that may be standing still.
    body.setSleepingAllowed(false);
    player.addComponent<BoxCollider>().setSize({kPlayerWidth / kPlayerScale, kPlayerHeight / kPlayerScale});
    player.addComponent<Animator>();
    kit.object("GroundCheck", {0, -kPlayerHeight / 2 / kPlayerScale, 0}, &player);
    for (int i = 0; i < 10; ++i) {
        const float x = -1.2f + 0.27f * float(i);
        kit.object("CoinSpill" + std::to_string(i + 1), {x, 1.2f + 0.25f * float(i % 2), 0}, &player);
    }
}

void backdrop(LayoutKit& kit) {
    // Six pieces 13 units apart scroll left and each jumps 78 units on.
    kit.row("Hills", "backgroundHills", 6, -26.f, -1.f, {13, 5}, -10);
    kit.row("Clouds", "backgroundClouds", 6, -26.f, 2.6f, {13, 3}, -9);
    kit.sprite("Sun", "sun", {7.9f, 2.6f, 0}, {1.8f, 1.8f}, -8);
    kit.groundStrip();
    GameObject& ground = kit.object("Ground", {0, kGroundTop - 0.9f, 0});
    ground.setLayer(kGroundLayer);
    ground.setLocalScale({18, 1.8f, 1});
    ground.addComponent<BoxCollider>();
}

void hud(LayoutKit& kit, GameObject& canvas, GameManager& game) {
    GameObject& coins = kit.image(canvas, "CoinPlate", {20, 15, 220, 74}, "hudPanel").gameObject();
    kit.image(coins, "CoinIcon", {12, 9, 56, 56}, "goldCoin");
    game.totCoinsText = &kit.label(coins, "totCoinsText", {78, 0, 130, 74}, "20", 40, TextAlign::Left, true);

    GameObject& score = kit.image(canvas, "ScorePlate", {20, 97, 220, 64}, "hudPanel").gameObject();
    game.correctCounterText = &kit.label(score, "correctCounterText", {10, 0, 90, 64}, "0", 36, TextAlign::Right, true);
    game.totalQuestionsAsked =
        &kit.label(score, "totalQuestionsAsked", {105, 0, 105, 64}, "/ 10", 36, TextAlign::Left, true);

    GameObject& level = kit.image(canvas, "LevelPlate", {880, 15, 380, 96}, "hudPanel").gameObject();
    kit.label(level, "LevelCaption", {20, 4, 340, 30}, "Level", 22, TextAlign::Center, true);
    game.currentLevel = &kit.label(level, "currentLevel", {8, 36, 56, 50}, "0", 32, TextAlign::Center, true);
    UISlider& bar = kit.slider(level, "theSilder", {68, 46, 244, 30});
    bar.setMaxValue(5);
    game.theSilder = &bar;
    game.nextLevel = &kit.label(level, "nextLevel", {316, 36, 56, 50}, "1", 32, TextAlign::Center, true);

    UIButton& back = kit.button(canvas, "BackButton", {20, 172, 76, 76}, "backButton");
    back.shortcuts = {Key::Escape, Key::GamepadB};
    back.onClick.push_back([&game] { game.previousPage(); });
    kit.button(canvas, "MoveLeft", {30, 588, 124, 124}, "moveLeft");
    kit.button(canvas, "MoveRight", {178, 588, 124, 124}, "moveRight");
    UIButton& bomb = kit.button(canvas, "BombButton", {980, 588, 124, 124}, "bombOff");
    bomb.shortcuts = {Key::GamepadX};
    bomb.interactable = false;
    auto& bombState = bomb.gameObject().addComponent<theBomb>();
    bombState.bombOn = kit.art().ui("bombOn");
    bombState.bombOff = kit.art().ui("bombOff");
    kit.button(canvas, "JumpButton", {1128, 588, 124, 124}, "jumpButton").shortcuts = {Key::GamepadA};
}

void resultsPanel(LayoutKit& kit, GameObject& canvas, GameManager& game) {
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

} // namespace

void buildGameScreen(Engine& engine) {
    LayoutKit kit(engine);
    for (int layer = 0; layer < 16; ++layer)
        engine.physics().setLayersCollide(kCoinLayer, layer, layer == kGroundLayer || layer == kPlayerLayer);
    kit.camera();
    backdrop(kit);

    auto& game = kit.object("GameManager", {}).addComponent<GameManager>();
    for (int d = 0; d < 10; ++d) game.numbers[std::size_t(d)] = kit.art().sprite("digit" + std::to_string(d), kDigitSize);
    game.blankBox = kit.art().sprite("blankBox", kDigitSize);
    GameObject& first = questionBox(kit, "QuestionBox1", -1.75f);
    kit.sprite("TimesSign", "timesSign", {0, kQuestionY, 0}, {0.9f, 0.9f}, 2);
    GameObject& second = questionBox(kit, "QuestionBox2", 1.75f);
    game.questionBoxes[0] = &first;
    game.questionBoxes[1] = &second;
    // Made after the controller, so each question is drawn centred in the
    // frame that sets it up.
    for (GameObject* box : {&first, &second}) box->addComponent<NumberLayout>().blank = game.blankBox;
    game.firstQuest = &first;
    game.secondQuest = &second;
    for (int slot = 0; slot < 4; ++slot) answerBox(kit, slot, game);
    outcomeTemplates(kit, game);
    character(kit);
    kit.object("ScreenColliders", {});
    kit.object("CoinsSpentPoint", {});

    GameObject& canvas = kit.canvas("Canvas");
    hud(kit, canvas, game);
    resultsPanel(kit, canvas, game);
}

} // namespace game
