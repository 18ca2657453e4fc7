// Whole games played by the autoplayer in this process, on the real game
// screen, with what must always hold checked at every frame.
#include "app/autoplay/Autoplayer.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/Screens.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/screens/resultsManager.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using app::Autoplayer;
using game::StoredKeys;

std::uint64_t key(engine::ObjectHandle h) { return (std::uint64_t(h.index) << 32) | h.generation; }

// How long each kind of spawned object may live at 60 frames a second, in
// frames, where each wait ends on the first frame after its time: an
// untouched coin about 7.13 s, a debris group about 1.80 s (an explosion is
// also destroyed 1 s after it was spawned), a bomb 5.0 s, the coins-spent
// marker 5 s. One frame more for where a spawn falls in its frame.
const std::map<std::string, int> kLongestLife = {
    {"goldCoin", 429}, {"explosion", 109}, {"zombieExplode", 109}, {"bomb", 301}, {"coinsSpent", 301},
};

// What comes and goes on the play field, besides the zombies.
const std::set<std::string> kPassing = {"goldCoin", "explosion", "zombieExplode", "bomb", "coinsSpent"};

// Hands the engine's input to the autoplayer, or, once `live` is off, lets
// it go on watching with its presses going nowhere.
struct Relay : engine::InputSource {
    Autoplayer* player = nullptr;
    bool live = true;
    engine::Input nowhere;
    void poll(engine::Engine& e, engine::Input& input) override { player->poll(e, live ? input : nowhere); }
};

// The leading number of a label such as "3/ " or "4 = ".
int leadingNumber(const std::string& text) { return std::stoi(text); }

struct AutoplayedGame {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    Autoplayer* player = nullptr;
    Relay* relay = nullptr;
    std::vector<int> tables;

    // What the test sees for itself.
    struct Life {
        std::string name;
        std::uint64_t first = 0;
        bool overdue = false;
    };
    std::map<std::uint64_t, Life> alive;
    std::set<std::uint64_t> zombiesSeen;
    int panelsChecked = 0;
    int quietChecks = 0;
    engine::ObjectHandle game{};
    std::size_t objectsAtStart = 0, routinesAtStart = 0;
    std::uint64_t lastZombie = 0;
    bool quietMismatch = false;
    std::map<std::string, int> storedAtStart;

    AutoplayedGame(std::vector<int> tableList, std::uint64_t seed, Autoplayer::Settings settings, int coins = -1,
                   bool calm = false)
        : engine(options(seed)), tables(std::move(tableList)) {
        if (coins >= 0) prefs.setInt(StoredKeys::kCoins, coins);
        if (calm) prefs.setInt(StoredKeys::kCalmPlay, 1);
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        engine.state<game::GameState>().timeTables = tables;
        settings.seed = seed;
        auto source = std::make_unique<Relay>();
        relay = source.get();
        owned = std::make_unique<Autoplayer>(settings);
        player = owned.get();
        relay->player = player;
        engine.setInputSource(std::move(source));
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        frame();
        for (int t = 1; t <= 12; ++t) {
            storedAtStart[StoredKeys::totQues(t)] = prefs.getInt(StoredKeys::totQues(t));
            storedAtStart[StoredKeys::corr(t)] = prefs.getInt(StoredKeys::corr(t));
        }
    }
    static engine::Engine::Options options(std::uint64_t seed) {
        engine::Engine::Options o;
        o.seed = seed;
        return o;
    }

    engine::GameObject* named(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name) return o;
        return nullptr;
    }

    void frame() {
        const int gamesBefore = player->counts().gamesFinished;
        engine.runFrame();
        const std::uint64_t now = engine.frameIndex();
        ASSERT_GE(prefs.getInt(StoredKeys::kCoins), 0) << "frame " << now;

        // A new game: what its first frame holds (a screen loaded at the end
        // of this frame has its first frame in the next).
        auto* manager = engine.findComponent<game::GameManager>();
        if (manager && manager->gameObject().handle() != game && !manager->firstTimeQuestionAsked) {
            game = manager->gameObject().handle();
            objectsAtStart = engine.objectCount();
            routinesAtStart = engine.runningRoutines();
            alive.clear();
        }

        // Spawned things go in their time.
        std::set<std::uint64_t> present;
        bool busy = false;
        for (engine::GameObject* o : engine.objectsInOrder()) {
            const std::uint64_t k = key(o->handle());
            if (!o->parent() && o->tag() == "Enemy") {
                busy = true;
                if (zombiesSeen.insert(k).second) lastZombie = now;
            }
            if (kPassing.contains(o->name())) busy = true;
            auto limit = kLongestLife.find(o->name());
            if (limit == kLongestLife.end()) continue;
            present.insert(k);
            auto [it, added] = alive.try_emplace(k, Life{o->name(), now});
            if (!it->second.overdue && now - it->second.first > std::uint64_t(limit->second)) {
                it->second.overdue = true;
                ADD_FAILURE() << it->second.name << " first seen at frame " << it->second.first << " is still there "
                              << limit->second << " frames later";
            }
        }
        std::erase_if(alive, [&](const auto& entry) { return !present.contains(entry.first); });

        // Once every zombie, coin, bomb and effect has gone (and the routine
        // that spawned the last zombie has had its half second), the game
        // holds the objects and routines of its first frame, and a routine
        // more for each box still bumping.
        const bool sameGame = manager && manager->gameObject().handle() == game;
        if (sameGame && !busy && now >= lastZombie + 31) {
            std::size_t bumping = 0;
            for (int s = 0; s < 4; ++s) {
                auto* box = named(game::AnswerBox::nameOfSlot(s));
                bumping += box && box->getComponent<game::AnswerBox>()->isMoving;
            }
            ++quietChecks;
            if (!quietMismatch && (engine.objectCount() != objectsAtStart ||
                                   engine.runningRoutines() != routinesAtStart + bumping)) {
                quietMismatch = true;
                ADD_FAILURE() << "frame " << now << ": " << engine.objectCount() << " objects and "
                              << engine.runningRoutines() << " routines, against " << objectsAtStart << " and "
                              << routinesAtStart << " (+" << bumping << " bumping boxes) on the game's first frame";
            }
        }

        // The panel the autoplayer just saw shows what it answered.
        if (player->counts().gamesFinished > gamesBefore) {
            const auto* panel = engine.findComponent<game::resultsManager>();
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->gameObject().activeInHierarchy());
            const Autoplayer::Tally& seen = player->finishedGames().back();
            int rows = 0;
            for (std::size_t row = 0; row < 12; ++row) {
                const std::string& label = panel->timeTable[row]->text;
                if (label.empty()) continue;
                const int t = leadingNumber(label);
                ASSERT_GE(t, 1);
                ASSERT_LE(t, 12);
                EXPECT_EQ(leadingNumber(panel->numCorrect[row]->text), seen.correct[std::size_t(t - 1)])
                    << "table " << t;
                EXPECT_EQ(leadingNumber(panel->quesAsked[row]->text), seen.asked[std::size_t(t - 1)]) << "table " << t;
                ++rows;
            }
            EXPECT_EQ(rows, int(std::set<int>(tables.begin(), tables.end()).size()));
            ++panelsChecked;
        }
    }

    void frames(int n) {
        for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) frame();
    }

    // Stops pressing and lets the last jumps land, still watching.
    void stop() {
        relay->live = false;
        frames(150);
    }

    // Right answers per table over every game, all and first-try ones.
    Autoplayer::Tally total() const {
        Autoplayer::Tally sum = player->currentGame();
        for (const auto& g : player->finishedGames())
            for (std::size_t t = 0; t < 12; ++t) {
                sum.asked[t] += g.asked[t];
                sum.correct[t] += g.correct[t];
            }
        return sum;
    }

private:
    std::unique_ptr<Autoplayer> owned;
};

struct GameCase {
    const char* label;
    std::uint64_t seed;
    double accuracy;
    int frames;
    std::vector<int> tables;
    int storedCoins = -1; // a fresh store unless given
    bool calm = false;    // calm play switched on by the parents
};

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.label; }

class AutoplayGames : public ::testing::TestWithParam<GameCase> {};

} // namespace

TEST_P(AutoplayGames, HoldWhatMustAlwaysHold) {
    const GameCase& c = GetParam();
    Autoplayer::Settings settings;
    settings.accuracy = c.accuracy;
    AutoplayedGame g(c.tables, c.seed, settings, c.storedCoins, c.calm);
    g.frames(c.frames);
    g.stop();
    if (HasFatalFailure()) return;

    const auto& seen = g.player->counts();
    if (c.calm) {
        // Each game's panel, checked above, holds what the autoplayer saw.
        EXPECT_EQ(seen.zombiesSpawned, 0) << "calm play lets no zombie loose";
        EXPECT_TRUE(g.zombiesSeen.empty());
        EXPECT_GT(seen.wrong, 0);
    } else {
        EXPECT_EQ(seen.zombiesSpawned, seen.wrong) << "one zombie for every wrong box";
        EXPECT_EQ(int(g.zombiesSeen.size()), seen.wrong);
    }
    const Autoplayer::Tally sum = g.total();
    for (int t = 1; t <= 12; ++t) {
        EXPECT_EQ(g.prefs.getInt(StoredKeys::totQues(t)) - g.storedAtStart[StoredKeys::totQues(t)],
                  sum.asked[std::size_t(t - 1)])
            << "table " << t;
        EXPECT_EQ(g.prefs.getInt(StoredKeys::corr(t)) - g.storedAtStart[StoredKeys::corr(t)],
                  sum.correct[std::size_t(t - 1)])
            << "table " << t;
    }
    int asked = 0;
    for (int n : sum.asked) asked += n;
    EXPECT_EQ(asked, seen.right);
    EXPECT_EQ(g.panelsChecked, seen.gamesFinished);
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kMaxScore), 5 + g.prefs.getInt(StoredKeys::kCurrentLevel));
    if (c.accuracy == 0) {
        EXPECT_EQ(seen.gamesFinished, 0);
        // It never goes for the right box, but a zombie's throw may fling the
        // character into one.
        EXPECT_LT(seen.right, 10) << "no game's worth of right answers";
        EXPECT_GT(seen.wrong, 10 * std::max(seen.right, 1)) << "it played";
    } else {
        EXPECT_GE(seen.gamesFinished, 1);
        EXPECT_GT(seen.coinsSeen, 0);
    }
    if (c.storedCoins >= 100) {
        EXPECT_GT(seen.bombsDropped, 3) << "zombies came close while the bomb button was lit";
    }
    if (c.accuracy == 1) {
        EXPECT_EQ(seen.wrong, 0);
        EXPECT_GT(g.quietChecks, 0) << "the play field was never left empty";
    }
    RecordProperty("answered", seen.answered());
    RecordProperty("games", seen.gamesFinished);
    RecordProperty("quietChecks", g.quietChecks);
}

INSTANTIATE_TEST_SUITE_P(App, AutoplayGames,
                         ::testing::Values(GameCase{"AlwaysRight", 1, 1.0, 7200, {3, 7}},
                                           GameCase{"AlwaysRightAllTables", 6, 1.0, 7200,
                                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                                           GameCase{"MostlyRight", 2, 0.7, 9000, {3, 7}},
                                           GameCase{"MostlyRightOtherSeed", 3, 0.7, 9000, {4, 9, 12}},
                                           GameCase{"AlwaysWrong", 4, 0.0, 3600, {3, 7}},
                                           GameCase{"OftenWrongWithCoinsForBombs", 8, 0.5, 12000, {3, 7}, 500},
                                           GameCase{"CalmMostlyRight", 2, 0.7, 9000, {3, 7}, -1, true},
                                           GameCase{"CalmOftenWrong", 5, 0.4, 12000, {4, 9, 12}, -1, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// A control a child could not use fails the autoplayer too.
TEST(AutoplayControls, ADimmedOrHiddenButtonFailsItAsItWouldFailAChild) {
    struct Case {
        const char* label;
        const char* button; // null: every control as the screen made it
        bool hide;          // else dimmed
        bool answers;       // it still answers
        std::optional<bool> walksRight; // it goes right of where it started
    };
    const Case cases[] = {
        {"every control usable", nullptr, false, true, true},
        {"jump dimmed", "JumpButton", false, false, std::nullopt},
        {"jump hidden", "JumpButton", true, false, std::nullopt},
        {"move right hidden", "MoveRight", true, true, false},
        {"move right dimmed", "MoveRight", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AutoplayedGame g({5}, 7, {});
        if (c.button) {
            auto* b = g.named(c.button);
            ASSERT_NE(b, nullptr);
            if (c.hide) b->setActive(false);
            else b->getComponent<engine::UIButton>()->interactable = false;
        }
        // Found again each frame: a finished game is replayed on a new screen.
        const float start = g.engine.findWithTag("Player")->position().x;
        float rightmost = start;
        for (int i = 0; i < 1800; ++i) {
            g.frame();
            if (const engine::GameObject* me = g.engine.findWithTag("Player"))
                rightmost = std::max(rightmost, me->position().x);
        }
        EXPECT_EQ(g.player->counts().answered() > 0, c.answers) << g.player->counts().answered();
        if (c.walksRight) {
            EXPECT_EQ(rightmost > start + 1, *c.walksRight) << rightmost;
        }
    }
}

TEST(AutoplayControls, OnTheResultsPanelItPressesWhatItsSettingSays) {
    struct Case {
        const char* label;
        Autoplayer::OnResults press;
        const char* nextScreen;
        bool dimReplay;
    };
    const Case cases[] = {
        {"replay", Autoplayer::OnResults::Replay, game::kGameScreen, false},
        {"other tables", Autoplayer::OnResults::ChooseTables, game::kSelectQuestionsScreen, false},
        {"back", Autoplayer::OnResults::Back, game::kSelectQuestionsScreen, false},
        {"replay dimmed", Autoplayer::OnResults::Replay, game::kGameScreen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Autoplayer::Settings settings;
        settings.onResults = c.press;
        AutoplayedGame g({2}, 11, settings);
        if (c.dimReplay) g.named("ReplayButton")->getComponent<engine::UIButton>()->interactable = false;
        const engine::ObjectHandle first = g.game;
        for (int i = 0; i < 9000 && g.player->counts().gamesFinished == 0; ++i) g.frame();
        ASSERT_EQ(g.player->counts().gamesFinished, 1);
        g.frames(settings.resultsPause + 5);
        EXPECT_EQ(g.engine.screenName(g.engine.currentScreen()), c.nextScreen);
        if (c.nextScreen == std::string(game::kGameScreen)) {
            EXPECT_EQ(g.game == first, c.dimReplay) << "a new game only when replay could be pressed";
        }
    }
}
