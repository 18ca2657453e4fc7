/*
 * Drives a seeded game screen frame by frame and checks the multiplication questions it draws,
 * both in the game's numbers and in the digit sprites on show. Raising newQuestion and running a
 * frame brings up a question, and askMany repeats that pair, handing control to a check each time.
 * Two of the digit tests skip the draw and put a chosen number into a box through theSwitch. Each
 * test builds its own screen, so nothing drawn in one carries over to another.
 */
#include "QuizTestSupport.h"

#include "game/screens/resultsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace testsupport;

namespace {

// Asks `n` questions in a row and checks each one as it comes.
template <class Check>
void askMany(GameScreen& s, int n, Check check) {
    for (int i = 0; i < n; ++i) {
        s.state().newQuestion = true;
        s.engine.runFrame();
        // A failed ASSERT inside the check returns from the check alone, so the loop still goes on
        // to the next question.
        check();
    }
}

} // namespace

// `selected` is the list handed to the screen and `expected` the one the game should play from, so
// {9, 3, 3, 5} pairs with {3, 5, 9}. `name` ends up in the test's name, which gtest limits to
// letters, digits and underscores and wants unique.
struct TablesCase {
    const char* name;
    std::vector<int> selected;
    std::vector<int> expected;
};

// The parameterised runs are listed under Game/QuestionDraw, so the plain tests below can share
// the name without using this fixture.
class QuestionDraw : public ::testing::TestWithParam<TablesCase> {};

TEST_P(QuestionDraw, RightProductInOneBoxAndThreeDistinctWrongMultiples) {
    const auto& c = GetParam();
    GameScreen s(c.selected, 7);
    std::set<int> tablesSeen, factorsSeen;
    askMany(s, 600, [&] {
        EXPECT_EQ(s.state().timeTables, c.expected);
        const int table = s.game->question[0], factor = s.game->question[1];
        tablesSeen.insert(table);
        factorsSeen.insert(factor);
        ASSERT_GE(factor, 0);
        ASSERT_LE(factor, 12);
        EXPECT_EQ(s.shownFactor(0), table);
        EXPECT_EQ(s.shownFactor(1), factor);
        EXPECT_EQ(s.shown(s.state().correctBoxPos), table * factor);
        std::set<int> wrong;
        for (int b = 0; b < 4; ++b) {
            if (b == s.state().correctBoxPos) continue;
            const int v = s.shown(b);
            EXPECT_NE(v, table * factor);
            EXPECT_EQ(v % table, 0) << v << " is a multiple of " << table;
            // Starting at 1 keeps 0 out of the wrong boxes: for table 7 they may hold 7 to 84.
            EXPECT_GE(v / table, 1);
            EXPECT_LE(v / table, 12);
            wrong.insert(v);
        }
        // The set drops duplicates, so two equal wrong answers would leave a size of 2.
        EXPECT_EQ(wrong.size(), 3u);
    });
    // A set iterates in ascending order, so this compares with the sorted list directly. It fails
    // for a table that never came up as well as for one that was not chosen.
    EXPECT_EQ(std::vector<int>(tablesSeen.begin(), tablesSeen.end()), c.expected);
    EXPECT_EQ(factorsSeen.size(), 13u) << "0 to 12 all come up";
}

INSTANTIATE_TEST_SUITE_P(Game, QuestionDraw,
                         ::testing::Values(TablesCase{"Seven", {7}, {7}}, TablesCase{"Twelve", {12}, {12}},
                                           TablesCase{"One", {1}, {1}},
                                           TablesCase{"DuplicatesGoAndTheListIsSorted", {9, 3, 3, 5}, {3, 5, 9}},
                                           TablesCase{"All", {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                                                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DigitsCase {
    int product;
    std::vector<std::string> places;
};

TEST(QuestionDigits, AnswersAreRightAlignedWithZerosInside) {
    GameScreen s({12});
    const DigitsCase cases[] = {
        {0, {"blankBox", "blankBox", "digit0"}},  {7, {"blankBox", "blankBox", "digit7"}},
        {56, {"blankBox", "digit5", "digit6"}},   {100, {"digit1", "digit0", "digit0"}},
        {108, {"digit1", "digit0", "digit8"}},    {120, {"digit1", "digit2", "digit0"}},
        {144, {"digit1", "digit4", "digit4"}},
    };
    for (const auto& c : cases) {
        s.game->theSwitch(2, c.product);
        EXPECT_EQ(s.places(2), c.places) << c.product;
    }
}

TEST(QuestionDigits, ANumberWithNoDigitPlaceIsLoggedAndChangesNothing) {
    GameScreen s({12});
    std::vector<std::string> lines;
    // Set once the screen is up, so messages from its start are not among the lines compared.
    s.engine.log().setSink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    const auto before = s.places(1);
    s.game->theSwitch(1, 1000);
    EXPECT_EQ(s.places(1), before);
    EXPECT_EQ(lines, std::vector<std::string>{"There is a problem"});
}

TEST(QuestionDigits, FactorsShowABlankTensPlace) {
    // Search the draws for the three shapes of factor: 0, one digit, 10 to 12.
    GameScreen s({7, 12});
    bool sawZero = false, sawTwelveTimesTwelve = false;
    // Two tables with 13 factors make 26 facts, so 3000 draws leave ample room for both. Running
    // out of draws shows up in the two expectations after the loop.
    for (int i = 0; i < 3000 && !(sawZero && sawTwelveTimesTwelve); ++i) {
        s.state().newQuestion = true;
        s.engine.runFrame();
        auto q = [&](int box, const char* place) {
            return s.game->questionBoxes[std::size_t(box)]->findChild(place)->getComponent<engine::SpriteRenderer>()
                ->sprite->name;
        };
        if (s.game->question[0] == 7 && s.game->question[1] == 0) {
            sawZero = true;
            EXPECT_EQ(q(0, "one"), "blankBox");
            EXPECT_EQ(q(0, "two"), "digit7");
            EXPECT_EQ(q(1, "one"), "blankBox");
            EXPECT_EQ(q(1, "two"), "digit0");
            EXPECT_EQ(s.places(s.state().correctBoxPos), (std::vector<std::string>{"blankBox", "blankBox", "digit0"}));
            // The right answer is 0 here, so a wrong box showing 0 would give the question two
            // right answers.
            for (int b = 0; b < 4; ++b) {
                if (b != s.state().correctBoxPos) {
                    EXPECT_NE(s.shown(b), 0) << "no wrong box shows 0";
                }
            }
        }
        if (s.game->question[0] == 12 && s.game->question[1] == 12) {
            sawTwelveTimesTwelve = true;
            EXPECT_EQ(q(0, "one"), "digit1");
            EXPECT_EQ(q(0, "two"), "digit2");
            EXPECT_EQ(q(1, "one"), "digit1");
            EXPECT_EQ(q(1, "two"), "digit2");
            EXPECT_EQ(s.places(s.state().correctBoxPos), (std::vector<std::string>{"digit1", "digit4", "digit4"}));
        }
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawTwelveTimesTwelve);
}

TEST(QuestionDraw, TheRightSlotAndTheTablesAreEvenlyDrawn) {
    GameScreen s({3, 3, 5}, 11);
    std::map<int, int> slots, tables;
    const int n = 4000;
    askMany(s, n, [&] {
        ++slots[s.state().correctBoxPos];
        ++tables[s.game->question[0]];
    });
    // With 4000 questions each slot should come up about 1000 times, give or take 120.
    for (int slot = 0; slot < 4; ++slot) EXPECT_NEAR(slots[slot], n / 4, n / 4 * 0.12) << slot;
    // The doubled 3 must not weigh twice: each table is due about 2000 questions, within 160,
    // whereas a kept duplicate would bring 3 to about 2667.
    EXPECT_NEAR(tables[3], n / 2, n / 2 * 0.08);
    EXPECT_NEAR(tables[5], n / 2, n / 2 * 0.08);
    // The results panel's table column follows the sorted list.
    auto* panel = s.engine.findComponent<game::resultsManager>();
    // Fatal, because the lines below dereference the panel.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->timeTable[0]->text, "3X:");
    EXPECT_EQ(panel->timeTable[1]->text, "5X:");
    for (int row = 2; row < 12; ++row) EXPECT_EQ(panel->timeTable[std::size_t(row)]->text, "") << row;
}

TEST(QuestionDraw, WrongAnswersCanBeEveryOtherMultipleFromOneToTwelve) {
    for (int table : {1, 7, 12}) {
        GameScreen s({table}, 5);
        std::map<int, std::set<int>> wrongFactors; // the right factor, and the wrong ones seen beside it
        askMany(s, 1200, [&] {
            for (int b = 0; b < 4; ++b)
                if (b != s.state().correctBoxPos) wrongFactors[s.game->question[1]].insert(s.shown(b) / table);
        });
        for (int factor = 0; factor <= 12; ++factor) {
            std::set<int> expected;
            // Factor 0 excludes nothing and expects all twelve multiples, while factor 7 expects
            // the eleven others.
            for (int k = 1; k <= 12; ++k)
                if (k != factor) expected.insert(k);
            EXPECT_EQ(wrongFactors[factor], expected) << table << " x " << factor;
        }
    }
}

TEST(QuestionDraw, TablesOutsideOneToTwelveAreNeverAsked) {
    GameScreen s({0, 13, -4, 6});
    askMany(s, 50, [&] { EXPECT_EQ(s.game->question[0], 6); });
    // The stored list itself loses the values outside the range; they are not merely passed over
    // in the draw.
    EXPECT_EQ(s.state().timeTables, std::vector<int>{6});
}

TEST(QuestionDraw, AnEmptyListAsksNothingAndDoesNotCrash) {
    GameScreen s({});
    // Tables start at 1, so a 0 here means that no table was picked.
    askMany(s, 5, [&] { EXPECT_EQ(s.game->question[0], 0); });
}
