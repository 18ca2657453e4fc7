#include "game/layouts/ScreenLayouts.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/layouts/GameActors.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/quiz/NumberLayout.h"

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
    box.setLayer(kBoxLayer);
    game.answerBoxes[std::size_t(slot)] = &box;
    auto& hit = box.addComponent<BoxCollider>();
    hit.setTrigger(true);
    hit.setSize(kAnswerBoxTriggerSize);
    hit.setOffset({0, kAnswerBoxTriggerOffsetY});
    const char* places[3] = {"one", "two", "three"};
    // Three places, each 64 of the picture's 224 wide.
    for (int p = 0; p < 3; ++p)
        kit.sprite(places[p], "blankBox", {kAnswerBoxWidth * 64.f / 224.f * float(p - 1), 0, 0}, kDigitSize, 3, &box);
    box.addComponent<NumberLayout>().blank = game.blankBox;
    // What a butted box lets out appears just above it: a coin falls past the
    // box to the ground, and a zombie must fly down to the character, which
    // gives a child the moment to run that a zombie born at its head would not.
    game.enemySpawnPoints[std::size_t(slot)] =
        &kit.object("SpawnPoint_" + std::to_string(slot + 1), {x, kAnswerBoxY + kSpawnAboveBox, 0});
}

} // namespace

void setPlayFieldLayers(Engine& engine) {
    PhysicsWorld& physics = engine.physics();
    for (int a = 0; a < 16; ++a)
        for (int b = a; b < 16; ++b) physics.setLayersCollide(a, b, false);
    const int player = kPlayerLayer;
    // The character stands on the ground, stays between the walls and feels
    // every trigger meant for it; coins, bombs and debris never push it.
    for (int other : {kGroundLayer, kWallLayer, kEnemyLayer, kPickupLayer, kBoxLayer, kDamageLayer})
        physics.setLayersCollide(player, other, true);
    for (int body : {kCoinLayer, kBombLayer, kDebrisLayer}) {
        physics.setLayersCollide(body, kGroundLayer, true);
        physics.setLayersCollide(body, kWallLayer, true);
    }
    physics.setLayersCollide(kBombTriggerLayer, kEnemyLayer, true);
    physics.setLayersCollide(kShoulderLayer, kWallLayer, true);
}

void buildGameScreen(Engine& engine) {
    LayoutKit kit(engine);
    setPlayFieldLayers(engine);
    kit.camera();
    buildScenery(kit);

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

    const EffectTemplates effects = effectTemplates(kit);
    game.explosion = effects.explosion;
    game.goldCoin = coinTemplate(kit);
    game.theEnemy = zombieTemplate(kit, effects);
    CharacterParts parts;
    parts.coin = game.goldCoin;
    parts.bomb = bombTemplate(kit, effects);
    parts.coinsSpent = coinsSpentTemplate(kit);
    parts.coinsSpentPoint = &kit.object("CoinsSpentPoint", {});
    GameObject& character = buildCharacter(kit, parts);
    buildWalls(kit);

    GameObject& canvas = kit.canvas("Canvas");
    buildHud(kit, canvas, game, character);
    buildCalmPlay(kit, canvas, game);
    buildResultsPanel(kit, canvas, game);
    buildPause(kit, canvas, game);
}

} // namespace game
