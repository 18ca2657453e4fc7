// "Practise my tricky ones" as a child meets it: offered on the selection
// screen and the results panel only when the schedule has facts due, a game
// of just those facts, and every game's first tries moving facts between
// the boxes. Played through taps and the answer boxes.
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIText.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/quiz/TrickyFacts.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/quiz/QuizTestSupport.h"
#include "tests/game/screens/TitleScreenSupport.h"
#include "tests/support/AnswerRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace engine;
using game::StoredKeys;

namespace {

using Fact = std::pair<int, int>;
using Facts = std::vector<Fact>;
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// A record of two games: 7 x 8 missed twice, 3 x 4 once (both in box 1 since
// game 2, so due), and three facts right at the first try, 6 x 6 the
// slowest and 2 x 2 the quickest; 9 x 9 came last.
void twoGamesPlayed(MemoryPrefs& p) {
    const std::int64_t then = 1'700'000'000'000;
    p.addAnswer(testsupport::answerRow(7, 8, 7, 1, 2000, then));
    p.addAnswer(testsupport::answerRow(7, 8, 8, 2, 0, then + 1000));
    p.addAnswer(testsupport::answerRow(6, 6, 6, 1, 5200, then + 2000));
    p.addAnswer(testsupport::answerRow(2, 2, 2, 1, 900, then + 3000));
    p.addAnswer(testsupport::answerRow(3, 4, 5, 1, 2500, then + kDay + 1000));
    p.addAnswer(testsupport::answerRow(3, 4, 4, 2, 0, then + kDay + 2000));
    p.addAnswer(testsupport::answerRow(7, 8, 9, 1, 2600, then + kDay + 3000));
    p.addAnswer(testsupport::answerRow(7, 8, 8, 2, 0, then + kDay + 4000));
    p.addAnswer(testsupport::answerRow(9, 9, 9, 1, 3100, then + kDay + 5000));
    p.setInt(StoredKeys::kGamesPlayed, 2);
    p.setFactBox({7, 8}, {1, 2});
    p.setFactBox({3, 4}, {1, 2});
}
const Facts kPool{{7, 8}, {3, 4}, {6, 6}, {9, 9}};

// The program walked from its title to the selection screen, the store
// filled by `setUp` first.
struct Play : testsupport::Title {
    explicit Play(std::function<void(MemoryPrefs&)> setUp = {})
        : Title([&setUp](MemoryPrefs& p) {
              p.setInt(StoredKeys::kTutorial, 1);
              if (setUp) setUp(p);
          }) {
        tap("GoButton");
        engine.runFrame();
    }
    game::GameState& state() { return engine.state<game::GameState>(); }
    bool on(const char* screen) { return engine.currentScreen() == *engine.screenPosition(screen); }
    game::GameManager& game() { return *engine.findComponent<game::GameManager>(); }
    bool resultsShown() { return game().gameOverScreen->activeInHierarchy(); }

    // A tap that loads another screen, then that screen's first frame.
    void tapAndLoad(const std::string& button) {
        tap(button);
        engine.runFrame();
        engine.runFrame();
    }
    // The fact on show, read off the question boxes' digits.
    Fact asked() {
        return {read(*game().questionBoxes[0], {"one", "two"}), read(*game().questionBoxes[1], {"one", "two"})};
    }
    static int read(GameObject& box, std::vector<const char*> places) {
        int value = 0;
        for (const char* n : places) {
            const std::string& s = box.findChild(n)->getComponent<SpriteRenderer>()->sprite->name;
            if (s != "blankBox") value = value * 10 + (s.back() - '0');
        }
        return value;
    }
    // The box in `slot` is butted as the character would butt it; then the
    // boxes come to rest.
    void butt(int slot) {
        GameObject& toucher = engine.createObject("toucher");
        toucher.setTag("Player");
        auto& c = toucher.addComponent<BoxCollider>();
        c.setTrigger(true);
        toucher.setPosition({100, 100, 0});
        game().answerBoxes[std::size_t(slot)]->getComponent<game::AnswerBox>()->onTriggerBegin(c);
        engine.destroy(toucher);
        engine.runFrame();
        for (int i = 0; i < 200; ++i) {
            bool moving = false;
            for (const auto& b : game().answerBoxes) moving |= b->getComponent<game::AnswerBox>()->isMoving;
            if (!moving) break;
            engine.runFrame();
        }
    }
    void buttRight() { butt(state().correctBoxPos); }
    void buttWrong() { butt((state().correctBoxPos + 1) % 4); }
    // Waits out a fact on show (a rematch teaches one after a wrong try).
    void nextQuestion() {
        for (int f = 0; f < 200 && !resultsShown() && state().correctBoxPos == game::GameState::kNoQuestion; ++f)
            engine.runFrame();
    }
    // Right at every first try to the results: the facts asked, in order.
    Facts playToTheEnd() {
        Facts facts;
        for (int i = 0; i < 40 && !resultsShown(); ++i) {
            facts.push_back(asked());
            buttRight();
            nextQuestion();
        }
        EXPECT_TRUE(resultsShown());
        // The panel's buttons settle in its first frame.
        engine.runFrame();
        return facts;
    }
    std::optional<FactBox> boxOf(Fact f) {
        const auto& boxes = prefs.answers().boxes();
        const auto at = boxes.find(f);
        return at == boxes.end() ? std::nullopt : std::optional<FactBox>(at->second);
    }
    int zombies() {
        int n = 0;
        for (GameObject* o : engine.objectsInOrder()) n += o->tag() == "Enemy" && !o->isPendingDestroy();
        return n;
    }
};

} // namespace

TEST(Rematch, TheSelectionScreenOffersItOnlyWithFactsDue) {
    struct Case {
        const char* label;
        std::function<void(MemoryPrefs&)> store;
        bool offered;
    };
    const Case cases[] = {
        {"a fresh store", {}, false},
        {"two facts due", twoGamesPlayed, true},
        {"a fact in box 2 one game after it moved there",
         [](MemoryPrefs& p) {
             p.setInt(StoredKeys::kGamesPlayed, 5);
             p.setFactBox({4, 4}, {2, 5});
         },
         false},
        {"the same a game later",
         [](MemoryPrefs& p) {
             p.setInt(StoredKeys::kGamesPlayed, 6);
             p.setFactBox({4, 4}, {2, 5});
         },
         true},
        {"only learnt facts",
         [](MemoryPrefs& p) {
             p.setInt(StoredKeys::kGamesPlayed, 40);
             p.setFactBox({4, 4}, {5, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Play play(c.store);
        ASSERT_TRUE(play.on(game::kSelectQuestionsScreen));
        EXPECT_EQ(play.isShown("PractiseButton"), c.offered);
    }
}

TEST(Rematch, ItAsksTheDueFactsMostMissedFirstThenTheSlowestAndNeverOneTwiceInARow) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Play play(twoGamesPlayed);
        play.engine.random().reseed(seed);
        // Whatever was lit, the rematch asks its own facts.
        play.tap("Table12");
        play.tapAndLoad("PractiseButton");
        ASSERT_TRUE(play.on(game::kGameScreen));
        EXPECT_EQ(play.state().timeTables, (std::vector<int>{3, 6, 7, 9}));
        EXPECT_TRUE(play.state().tip.empty());
        const Facts asked = play.playToTheEnd();
        ASSERT_GE(asked.size(), 10u);
        EXPECT_EQ(Facts(asked.begin(), asked.begin() + 4), kPool) << "the first round in the pool's order";
        for (const Fact& f : asked) EXPECT_NE(std::find(kPool.begin(), kPool.end(), f), kPool.end());
        EXPECT_EQ(testsupport::longestRun(asked), 1);
        // Counted in the tables' statistics as any game is.
        int counted = 0;
        for (int t : {3, 6, 7, 9}) counted += play.game().questionCounter[std::size_t(t - 1)];
        EXPECT_EQ(counted, int(asked.size()));
        EXPECT_EQ(play.text("Row1Table"), "3X:");
    }
}

TEST(Rematch, AMissShowsTheWholeFactButTheZombieStillComes) {
    Play play(twoGamesPlayed);
    play.tapAndLoad("PractiseButton");
    ASSERT_TRUE(play.on(game::kGameScreen));
    const Fact first = play.asked();
    EXPECT_EQ(first, Fact(7, 8));
    play.buttWrong();
    EXPECT_TRUE(play.state().zombieSpawned);
    EXPECT_GE(play.zombies(), 1) << "a rematch is no calm game";
    play.buttRight();
    GameObject* plate = play.shown("CalmFact");
    ASSERT_NE(plate, nullptr) << "the found fact is on show";
    EXPECT_EQ(plate->findChild("CalmFactText")->getComponent<UIText>()->text, "7 × 8 = 56");
    EXPECT_EQ(play.state().correctBoxPos, game::GameState::kNoQuestion) << "no box judges meanwhile";
    play.nextQuestion();
    EXPECT_FALSE(play.isShown("CalmFact"));
    EXPECT_NE(play.asked(), first);
    // Right at once: no fact to show.
    play.buttRight();
    EXPECT_FALSE(play.isShown("CalmFact"));
    EXPECT_NE(play.state().correctBoxPos, game::GameState::kNoQuestion);
}

TEST(Rematch, APlainGamesFirstTriesMoveFactsAndCountTheGameOnce) {
    // Ten questions of thirteen facts, none twice: the fact missed first
    // comes again only in a later game.
    Play play([](MemoryPrefs& p) {
        p.setInt(StoredKeys::kNoRepeats, 1);
        p.setInt(StoredKeys::kGameLength, 10);
    });
    play.tap("Table7");
    play.tapAndLoad("StartButton");
    ASSERT_TRUE(play.on(game::kGameScreen));
    EXPECT_FALSE(play.prefs.hasKey(StoredKeys::kGamesPlayed)) << "a game counts from its first try";
    const Fact missed = play.asked();
    play.buttWrong();
    EXPECT_EQ(play.prefs.getInt(StoredKeys::kGamesPlayed), 1);
    EXPECT_EQ(play.boxOf(missed), (FactBox{1, 1}));
    play.buttRight();
    EXPECT_EQ(play.boxOf(missed), (FactBox{1, 1})) << "only a first try moves a fact";
    play.nextQuestion();
    const Facts rest = play.playToTheEnd();
    EXPECT_EQ(play.prefs.getInt(StoredKeys::kGamesPlayed), 1);
    for (const Fact& f : rest) {
        if (f != missed) {
            EXPECT_FALSE(play.boxOf(f)) << "a fact never missed is not in the schedule";
        }
    }
    EXPECT_TRUE(play.isShown("PractiseButton")) << "the missed fact is due after its own game";

    // The next game: the missed fact, right at once, goes up to box 2.
    play.tapAndLoad("ReplayButton");
    EXPECT_FALSE(play.state().rematch) << "Play again after a plain game is a plain game";
    for (int i = 0; i < 60 && play.asked() != missed; ++i) {
        play.buttRight();
        play.nextQuestion();
        if (play.resultsShown()) play.tapAndLoad("ReplayButton");
    }
    ASSERT_EQ(play.asked(), missed);
    const std::int32_t game = play.prefs.getInt(StoredKeys::kGamesPlayed);
    EXPECT_GE(game, 2);
    play.buttRight();
    EXPECT_EQ(play.boxOf(missed), (FactBox{2, game}));
}

TEST(Rematch, ARightRematchMovesItsFactsOnAndPlayAgainAsksThemOnceMore) {
    Play play(twoGamesPlayed);
    play.tapAndLoad("PractiseButton");
    play.playToTheEnd();
    EXPECT_EQ(play.prefs.getInt(StoredKeys::kGamesPlayed), 3);
    EXPECT_EQ(play.boxOf({7, 8}), (FactBox{2, 3}));
    EXPECT_EQ(play.boxOf({3, 4}), (FactBox{2, 3}));
    EXPECT_FALSE(play.boxOf({6, 6})) << "a padding fact answered right stays out";
    EXPECT_FALSE(play.isShown("PractiseButton")) << "nothing is due after the game that moved them";
    // "Play again" plays the same kind of game: nothing is due, so the
    // facts just practised come again, and move up once more.
    play.tapAndLoad("ReplayButton");
    EXPECT_TRUE(play.state().rematch);
    for (const Fact& f : play.playToTheEnd()) EXPECT_NE(std::find(kPool.begin(), kPool.end(), f), kPool.end());
    EXPECT_EQ(play.boxOf({7, 8}), (FactBox{3, 4}));
    EXPECT_FALSE(play.isShown("PractiseButton"));
    // "New tables" ends the rematch.
    play.tapAndLoad("ChooseTablesButton");
    ASSERT_TRUE(play.on(game::kSelectQuestionsScreen));
    EXPECT_FALSE(play.state().rematch);
    EXPECT_TRUE(play.state().onlyFacts.empty());
    EXPECT_FALSE(play.isShown("PractiseButton"));
}
