/*
 * Drives the table selection screen and the game behind it with real taps and keys, then compares
 * the shared GameState with what is lit and what is asked. The Sets fixture walks from the title
 * to the selection screen; pick() opens the panel and presses a set, start() enters the game and
 * answer() moves it on one question. A set travels through three fields of the state: timeTables,
 * onlyFacts and tip. The order matters: tables are pressed before pick(), and start() comes before
 * any answer().
 */
#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/quiz/GameManager.h"
#include "game/quiz/StrategySets.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;
using game::Fact;

namespace {

// The sprite of an unselected table button. lit() counts a table as lit when its sprite is
// anything else, so after a change of sprite name all twelve would read as lit.
constexpr const char* kOff = "deselectedButton";
const std::vector<int> kAll{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The program walked from its title to the table selection screen.
struct Sets : testsupport::Title {
    // A stored 1 keeps the tutorial away; its page would otherwise cover the title and swallow the
    // tap on GoButton.
    Sets() : Title([](MemoryPrefs& p) { p.setInt(game::StoredKeys::kTutorial, 1); }) {
        tap("GoButton");
        // tap() has already run the frame that handles the press; this one gives the selection
        // screen a frame of its own.
        engine.runFrame();
    }
    game::GameState& state() { return engine.state<game::GameState>(); }
    bool on(const char* screen) { return engine.currentScreen() == *engine.screenPosition(screen); }
    bool panelShown() { return isShown("StrategySets"); }
    // The set's own button in the panel, "Set1" to "Set5".
    void pick(int set) {
        tap("SetsButton");
        // A failed ASSERT leaves pick() only; the calling test carries on with its next line.
        ASSERT_TRUE(panelShown());
        tap("Set" + std::to_string(set));
    }
    // Returns a sorted set, so tables pressed in the order 3, 6, 9, 7 compare equal to the buttons
    // read from 1 to 12.
    std::set<int> lit() {
        std::set<int> out;
        for (int k = 1; k <= 12; ++k)
            if (find("Table" + std::to_string(k))->getComponent<UIImage>()->spriteName() != kOff) out.insert(k);
        return out;
    }
    // Both fields are needed: sets 1 to 3 leave onlyFacts empty, so for them the tip alone tells a
    // set from a plain choice.
    void expectNoSet() {
        EXPECT_TRUE(state().onlyFacts.empty());
        EXPECT_EQ(state().tip, "");
    }
    // START, then the game's first frame, which asks the first question.
    game::GameManager& start() {
        tap("StartButton");
        engine.runFrame();
        EXPECT_TRUE(on(game::kGameScreen));
        return *engine.findComponent<game::GameManager>();
    }
    // One right answer as the answer box counts it: the next question.
    void answer() {
        state().newQuestion = true;
        engine.runFrame();
    }
    std::string focus() {
        const UIButton* b = engine.ui().focused();
        return b ? b->gameObject().name() : "nothing";
    }
};

// Takes the expected facts from the game's own chooseSet, so the tests check that the panel passes
// them on, not which facts a set holds. An unknown name records a failure, so its empty list
// cannot pass unnoticed.
std::vector<Fact> facts(const char* set, std::vector<int> chosen) {
    for (const game::StrategySet& s : game::strategySets())
        if (std::string_view(s.name) == set) return game::chooseSet(s, chosen).onlyFacts;
    ADD_FAILURE() << set;
    return {};
}

} // namespace

TEST(StrategySetsPanel, PickingASetLightsItsTablesAndHandsTheGameItsFactsAndTip) {
    struct Case {
        int button;
        std::vector<int> pressedFirst;
        std::vector<int> tables;
        std::vector<Fact> onlyFacts;
        const char* tip;
    };
    // The tables pressed first show that a set replaces the child's choice: 7 is gone after set 2.
    // Set 5 is given 7 then 3 but expects the facts for 3, 7, so the order of pressing must not
    // matter. Its turned-round facts light 2 to 12 and leave 1 dark.
    const Case cases[] = {
        {1, {}, {2, 5, 10}, {}, "2 × is always even, 5 × ends in 5 or 0, 10 × ends in 0"},
        {2, {7}, {2, 4, 8}, {}, "2 × is double, 4 × is double 2 ×, 8 × is double 4 ×"},
        {3, {}, {3, 6, 9}, {}, "6 × is double 3 ×; 9 × is 10 × take away 1 ×"},
        {4, {5}, kAll, facts("Square numbers", {}), "A square number is a number times itself: 7 × 7 = 49"},
        {5, {7, 3}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, facts("Turn-arounds", {3, 7}),
         "3 × 7 is the same as 7 × 3: learn one, know both!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Set" + std::to_string(c.button));
        Sets s;
        for (int t : c.pressedFirst) s.tap("Table" + std::to_string(t));
        s.pick(c.button);
        EXPECT_FALSE(s.panelShown()) << "a pick closes the panel";
        EXPECT_EQ(s.state().timeTables, c.tables);
        EXPECT_EQ(s.lit(), std::set<int>(c.tables.begin(), c.tables.end()));
        EXPECT_EQ(s.state().onlyFacts, c.onlyFacts);
        EXPECT_EQ(s.state().tip, c.tip);
        EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
    }
}

TEST(StrategySetsPanel, ATableOrSelectAllPressAfterASetEndsItAndWorksAsBefore) {
    struct Case {
        const char* name;
        bool selectAllFirst;
        int set;
        const char* then;
        std::vector<int> tables;
        const char* caption;
    };
    // A table press edits the list the set left: 7 goes on the end of 3, 6, 9, and taking 5 from
    // 2, 5, 10 leaves 2, 10. Select all follows its own last press, not the lit tables: after
    // squares all twelve are lit and it still selects, while in the last row only three are lit
    // and it clears them.
    const Case cases[] = {
        {"squares, then 4 off", false, 4, "Table4", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}, "SELECT ALL TABLES"},
        {"2, 5 and 10, then 5 off", false, 1, "Table5", {2, 10}, "SELECT ALL TABLES"},
        {"3, 6, 9, then 7 on", false, 3, "Table7", {3, 6, 9, 7}, "SELECT ALL TABLES"},
        {"squares, then select all", false, 4, "SelectAllButton", kAll, "DESELECT ALL TABLES"},
        {"all, 3, 6, 9, then deselect all", true, 3, "SelectAllButton", {}, "SELECT ALL TABLES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sets s;
        if (c.selectAllFirst) s.tap("SelectAllButton");
        s.pick(c.set);
        // Proves the set was in force, so that expectNoSet() below shows the press ended it.
        ASSERT_FALSE(s.state().tip.empty());
        s.tap(c.then);
        s.expectNoSet();
        EXPECT_EQ(s.state().timeTables, c.tables);
        EXPECT_EQ(s.lit(), std::set<int>(c.tables.begin(), c.tables.end()));
        EXPECT_EQ(s.text("selectTableText"), c.caption);
    }
}

// Turn-arounds need tables to turn round: with none chosen the panel says
// so and stays; the child's own tables are turned round even after another
// set lit others.
TEST(StrategySetsPanel, TurnAroundsTurnRoundTheChildsOwnTablesAndAskForSomeWhenThereAreNone) {
    Sets s;
    s.pick(5);
    EXPECT_TRUE(s.panelShown());
    EXPECT_EQ(s.text("Note"), "Pick your times tables first!");
    EXPECT_TRUE(s.state().timeTables.empty());
    EXPECT_TRUE(s.lit().empty());
    s.expectNoSet();
    s.press(Key::Escape);
    EXPECT_FALSE(s.panelShown());
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen)) << "Escape closed the panel, not the screen";

    s.tap("Table4");
    s.pick(4); // squares light all twelve
    // Opened by hand instead of through pick(), because the note must be read before a set is
    // pressed.
    s.tap("SetsButton");
    EXPECT_EQ(s.text("Note"), "") << "the request is gone when the panel shows again";
    s.tap("Set5");
    // Only 4 is turned round. Had the tables lit by the squares been taken as the child's choice,
    // the facts would be those for all twelve.
    EXPECT_EQ(s.state().onlyFacts, facts("Turn-arounds", {4}));
    EXPECT_EQ(s.state().timeTables, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(StrategySetsPanel, HoldsTheScreenWhileItShowsAndTheKeysReachIt) {
    Sets s;
    s.tap("SetsButton");
    s.tapAt(s.middleOf("Table1")); // beside the card
    s.press(Key::Enter);           // START's key
    EXPECT_TRUE(s.state().timeTables.empty());
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
    s.press(Key::Down);
    EXPECT_EQ(s.focus(), "Set1") << "the first arrow lands on the first set";
    s.press(Key::Down);
    EXPECT_EQ(s.focus(), "Set2");
    s.press(Key::Enter);
    EXPECT_EQ(s.state().timeTables, (std::vector<int>{2, 4, 8}));
    EXPECT_FALSE(s.panelShown());
    EXPECT_EQ(s.focus(), "SetsButton") << "the ring comes back to where the panel was opened";

    // From the tables to the button, and in again, by keys alone.
    Sets k;
    // This route depends on where the buttons stand; the ASSERT after it stops the test there if
    // the layout no longer leads to SetsButton.
    for (Key key : {Key::Down, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Down, Key::Down})
        k.press(key);
    ASSERT_EQ(k.focus(), "SetsButton");
    k.press(Key::Enter);
    EXPECT_TRUE(k.panelShown());
    // In a panel just opened, Up lands on the first set just as Down does.
    k.press(Key::Up);
    EXPECT_EQ(k.focus(), "Set1");
    k.press(Key::GamepadB);
    EXPECT_FALSE(k.panelShown());
    EXPECT_TRUE(k.state().timeTables.empty());
}

// A game started with a set asks only its facts, each counted under its
// own table; a fact's turn-around comes right after it.
TEST(StrategySetsGame, AsksOnlyTheSetsFactsAndCountsThemUnderTheirTables) {
    struct Case {
        int set;
        std::vector<int> pressedFirst;
        bool pairs;
    };
    for (const Case& c : {Case{4, {}, false}, Case{5, {3, 7}, true}}) {
        SCOPED_TRACE("Set" + std::to_string(c.set));
        Sets s;
        for (int t : c.pressedFirst) s.tap("Table" + std::to_string(t));
        s.pick(c.set);
        const std::vector<Fact> only = s.state().onlyFacts;
        game::GameManager& game = s.start();
        std::set<Fact> seen;
        std::array<int, 12> asked{};
        // The turn-around owed by the last question, or empty when the next question starts a new
        // pair.
        std::optional<Fact> waiting;
        for (int q = 0; q < 14; ++q) {
            const Fact f{game.question[0], game.question[1]};
            const auto& tables = s.state().timeTables;
            ASSERT_TRUE(std::count(only.begin(), only.end(), f)) << f.first << " × " << f.second;
            // The cast makes a negative index huge, so this one check guards both ends before the
            // lookup below.
            ASSERT_LT(std::size_t(game.choiceOfTable), tables.size());
            // choiceOfTable is a position in timeTables, not a table number: with tables 2 to 12,
            // table 7 is position 5.
            EXPECT_EQ(tables[std::size_t(game.choiceOfTable)], f.first);
            EXPECT_EQ(game.finalAnswer, f.first * f.second);
            if (c.pairs) {
                if (waiting) {
                    EXPECT_EQ(f, *waiting) << "question " << q;
                }
                // After 3 × 7 this holds 7 × 3; once that has been asked it is emptied, and the
                // following question is free again.
                waiting = waiting ? std::nullopt : std::optional<Fact>(Fact{f.second, f.first});
            }
            seen.insert(f);
            ++asked[std::size_t(f.first - 1)];
            // Comes last because it replaces the question just read. The fourteenth is answered
            // too, so the game's counters and asked cover the same questions.
            s.answer();
        }
        // Keeps a game that repeats the same two or three facts from passing.
        EXPECT_GT(seen.size(), 3u);
        // Ten or more right answers counted, each under the table it was asked from.
        for (int t = 1; t <= 12; ++t) EXPECT_EQ(game.questionCounter[std::size_t(t - 1)], asked[std::size_t(t - 1)]);
    }
}

TEST(StrategySetsGame, PlayAgainKeepsTheSetAndNewTablesForgetsIt) {
    Sets s;
    s.pick(4);
    game::GameManager* game = &s.start();
    auto finish = [&] {
        while (!s.isShown("gameOverScreen")) s.answer();
    };
    finish();
    s.tap("ReplayButton");
    s.engine.runFrame();
    ASSERT_TRUE(s.on(game::kGameScreen));
    // The replay starts the game screen again, so the manager is looked up anew instead of using
    // the earlier pointer.
    game = s.engine.findComponent<game::GameManager>();
    EXPECT_EQ(s.state().onlyFacts, facts("Square numbers", {}));
    EXPECT_EQ(game->question[0], game->question[1]) << "the replay asks squares again";
    EXPECT_EQ(s.text("TipText"), "A square number is a number times itself: 7 × 7 = 49");
    EXPECT_TRUE(s.isShown("TipText"));

    finish();
    s.tap("ChooseTablesButton");
    s.engine.runFrame();
    ASSERT_TRUE(s.on(game::kSelectQuestionsScreen));
    s.expectNoSet();
    s.tap("Table6");
    game = &s.start();
    EXPECT_FALSE(s.isShown("TipText")) << "a plain game shows no tip";
    std::set<int> factors;
    // With the squares still in force, table 6 could give only 6 × 6; more than six different
    // factors show that the restriction is gone.
    for (int q = 0; q < 60; ++q) {
        EXPECT_EQ(game->question[0], 6);
        factors.insert(game->question[1]);
        s.answer();
    }
    EXPECT_GT(factors.size(), 6u) << "the plain game asks every factor again";
}

// A set that asks every factor plays exactly the plain game of its tables:
// under the same seed, the same questions in the same boxes.
TEST(StrategySetsGame, ASetOfWholeTablesPlaysThePlainGameOfThoseTables) {
    auto record = [](bool bySet) {
        Sets s;
        if (bySet)
            s.pick(1);
        else
            for (int t : {2, 5, 10}) s.tap("Table" + std::to_string(t));
        // Reseeded after the choice and before the start: the two ways take different numbers of
        // taps and frames, and no draw made during them may shift the game's questions.
        s.engine.random().reseed(77);
        game::GameManager& game = s.start();
        std::vector<std::array<int, 4>> shown;
        for (int q = 0; q < 30; ++q) {
            // The table's position can be compared as well, since both ways leave timeTables in
            // the order 2, 5, 10.
            shown.push_back({game.question[0], game.question[1], s.state().correctBoxPos, game.choiceOfTable});
            s.answer();
        }
        return shown;
    };
    EXPECT_EQ(record(true), record(false));
}
