// What the autoplayer counts is what happened on the screen: boxes butted in
// the physics step, as the character butts them, are told right or wrong by
// the numbers they showed, zombies and games by what appears.
#include "app/autoplay/Autoplayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/layouts/Screens.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/screens/resultsManager.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <utility>

namespace {

using app::Autoplayer;
using game::StoredKeys;

// Butts one box in the next physics step, as a jumping character would.
struct Butter : engine::Component {
    int slot = -1;
    engine::BoxCollider* head = nullptr;
    void onCreate() override {
        head = &gameObject().addComponent<engine::BoxCollider>();
        head->setTrigger(true);
    }
    void onPhysicsStep() override {
        if (slot < 0) return;
        for (engine::GameObject* o : engine().objectsInOrder())
            if (o->name() == game::AnswerBox::nameOfSlot(slot)) o->getComponent<game::AnswerBox>()->onTriggerBegin(*head);
        slot = -1;
    }
};

// The autoplayer watches; its presses go nowhere, so only the butts above
// answer.
struct Watcher : engine::InputSource {
    Autoplayer player{Autoplayer::Settings{}};
    engine::Input nowhere;
    void poll(engine::Engine& e, engine::Input&) override { player.poll(e, nowhere); }
};

struct Watched {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    Watcher* watcher = nullptr;
    Butter* butter = nullptr;
    explicit Watched(std::vector<int> tables) {
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        engine.state<game::GameState>().timeTables = std::move(tables);
        auto w = std::make_unique<Watcher>();
        watcher = w.get();
        engine.setInputSource(std::move(w));
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        engine.runFrame();
        addButter();
    }
    void reload() {
        engine.loadScreen(game::kGameScreen);
        engine.runFrame();
        engine.runFrame();
        addButter();
    }
    void addButter() {
        engine::GameObject& b = engine.createObject("Butter");
        b.setTag("Player");
        b.setPosition({100, 100, 0});
        butter = &b.addComponent<Butter>();
    }
    const Autoplayer::Counts& counts() const { return watcher->player.counts(); }
    game::GameManager& game() { return *engine.findComponent<game::GameManager>(); }
    // Zombies seen by the test itself, counted once each.
    std::set<std::pair<std::uint32_t, std::uint32_t>> zombies;
    // A butt, then frames until the box has bumped and settled.
    void butt(int slot) {
        butter->slot = slot;
        for (int f = 0; f < 100; ++f) {
            engine.runFrame();
            for (engine::GameObject* o : engine.objectsInOrder())
                if (!o->parent() && o->tag() == "Enemy") zombies.insert({o->handle().index, o->handle().generation});
        }
    }
};

} // namespace

TEST(AutoplayWatching, CountsRightAndWrongBoxesZombiesAndGamesAsTheyHappened) {
    Watched w({3, 8});
    std::mt19937 random(5);
    int right = 0, wrong = 0;
    const auto& state = w.engine.state<game::GameState>();
    while (!w.game().gameOverScreen->activeInHierarchy()) {
        ASSERT_LT(right, 25);
        if (random() % 3 == 0) {
            w.butt((state.correctBoxPos + 1 + int(random() % 3)) % 4);
            ++wrong;
        } else {
            w.butt(state.correctBoxPos);
            ++right;
        }
        ASSERT_EQ(w.counts().right, right);
        ASSERT_EQ(w.counts().wrong, wrong);
    }
    EXPECT_EQ(w.counts().zombiesSpawned, wrong);
    EXPECT_EQ(int(w.zombies.size()), wrong);
    EXPECT_EQ(w.prefs.getInt(StoredKeys::kCorrCount), right);
    ASSERT_EQ(w.counts().gamesFinished, 1);

    // Its tally of the game is what the panel shows.
    const Autoplayer::Tally& seen = w.watcher->player.finishedGames().back();
    const auto* panel = w.engine.findComponent<game::resultsManager>();
    for (std::size_t row = 0; row < 2; ++row) {
        const int t = std::stoi(panel->timeTable[row]->text);
        EXPECT_EQ(std::stoi(panel->numCorrect[row]->text), seen.correct[std::size_t(t - 1)]) << "table " << t;
        EXPECT_EQ(std::stoi(panel->quesAsked[row]->text), seen.asked[std::size_t(t - 1)]) << "table " << t;
        EXPECT_EQ(w.prefs.getInt(StoredKeys::totQues(t)), seen.asked[std::size_t(t - 1)]);
        EXPECT_EQ(w.prefs.getInt(StoredKeys::corr(t)), seen.correct[std::size_t(t - 1)]);
    }

    // Behind the panel a box only bumps: nothing is answered, and the game
    // that goes on there has nothing in its tally.
    w.butt(state.correctBoxPos);
    w.butt((state.correctBoxPos + 1) % 4);
    EXPECT_EQ(w.counts().right, right);
    EXPECT_EQ(w.counts().wrong, wrong);
    EXPECT_EQ(w.counts().gamesFinished, 1);
    EXPECT_EQ(w.watcher->player.currentGame().asked, (std::array<int, 12>{}));
    EXPECT_EQ(w.watcher->player.finishedGames().size(), 1u);
}

TEST(AutoplayWatching, AWrongBoxCostsTheNextCreditOnlyWithinItsGame) {
    Watched w({6});
    const auto& state = w.engine.state<game::GameState>();
    w.butt((state.correctBoxPos + 1) % 4);
    w.butt(state.correctBoxPos); // no credit
    w.butt((state.correctBoxPos + 2) % 4);
    w.reload(); // left before the next right answer
    w.butt(state.correctBoxPos);
    w.butt(state.correctBoxPos);
    const Autoplayer::Tally& left = w.watcher->player.currentGame();
    EXPECT_EQ(left.asked[5], 2);
    EXPECT_EQ(left.correct[5], 2) << "the new game starts with a clean slate";
    EXPECT_EQ(w.prefs.getInt(StoredKeys::corr(6)), 2);
    EXPECT_EQ(w.prefs.getInt(StoredKeys::totQues(6)), 3);
    EXPECT_EQ(w.counts().right, 3);
    EXPECT_EQ(w.counts().wrong, 2);
}

TEST(AutoplayWatching, TakesNoDrawFromTheGamesRandomness) {
    // The same game with and without an autoplayer watching (and choosing
    // boxes of its own) draws the same numbers.
    std::vector<int> draws[2];
    for (int watched = 0; watched < 2; ++watched) {
        engine::MemoryPrefs prefs;
        engine::Engine e;
        e.setPrefs(&prefs);
        game::registerScreens(e);
        e.state<game::GameState>().timeTables = {4, 6};
        if (watched) e.setInputSource(std::make_unique<Watcher>());
        e.startScreen(*e.screenPosition(game::kGameScreen));
        for (int f = 0; f < 600; ++f) e.runFrame();
        for (int i = 0; i < 20; ++i) draws[watched].push_back(e.random().range(0, 1000000));
    }
    EXPECT_EQ(draws[0], draws[1]);
}
