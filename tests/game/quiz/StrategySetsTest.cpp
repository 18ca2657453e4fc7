/*
 * Checks the strategy sets a child can pick: which tables and facts each one gives, whether its
 * tip holds for those facts, and the order in which SetDraw asks them. chooseSet turns a set and
 * the chosen tables into a SetChoice, and factsOf spells that out as facts. The promises table
 * restates each tip as a check, and a test of its own shows that these checks can fail. The
 * SetDraw tests then feed facts and lit tables to one draw object, question after question.
 */
#include "game/quiz/StrategySets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

using game::Fact;
using game::SetChoice;
using game::StrategySet;

namespace {

// A function that returns a value cannot use FAIL, so a missing name is recorded as a failure and
// the first set is returned to keep the reference valid.
const StrategySet& setNamed(const std::string& name) {
    for (const StrategySet& s : game::strategySets())
        if (name == s.name) return s;
    ADD_FAILURE() << "no set named " << name;
    return game::strategySets()[0];
}

// Thirteen facts for each table, factors 0 to 12, in the order of the tables given. The order
// counts, because the result is compared as a vector.
std::vector<Fact> everyFactor(std::vector<int> tables) {
    std::vector<Fact> out;
    for (int t : tables)
        for (int f = 0; f <= 12; ++f) out.push_back({t, f});
    return out;
}

bool holds(const std::vector<Fact>& facts, Fact f) { return std::find(facts.begin(), facts.end(), f) != facts.end(); }

// What each tip promises of one fact of its set, written from the tip's
// words; `all` is every fact of the game, for the tip that speaks of pairs
// (a fact and its turn-around are one product, so the pair is the promise).
using Promise = std::function<bool(Fact, const std::vector<Fact>& all)>;
// Keyed by the set's name, with the exact words of the tip beside the check. A reworded tip
// therefore fails the comparison until its promise has been looked at again.
const std::map<std::string, std::pair<std::string, Promise>>& promises() {
    static const std::map<std::string, std::pair<std::string, Promise>> p = {
        {"2, 5 and 10",
         {"2 × is always even, 5 × ends in 5 or 0, 10 × ends in 0",
          [](Fact f, const auto&) {
              const int p = f.first * f.second;
              if (f.first == 2) return p % 2 == 0;
              if (f.first == 5) return p % 10 == 5 || p % 10 == 0;
              // Testing the table as well makes a fact from outside the set fail, even when its
              // product happens to end in 0.
              return f.first == 10 && p % 10 == 0;
          }}},
        {"Doubles: 2, 4, 8",
         {"2 × is double, 4 × is double 2 ×, 8 × is double 4 ×",
          [](Fact f, const auto&) {
              const int p = f.first * f.second;
              if (f.first == 2) return p == f.second + f.second;
              if (f.first == 4) return p == 2 * (2 * f.second);
              return f.first == 8 && p == 2 * (4 * f.second);
          }}},
        {"3, 6, 9",
         {"6 × is double 3 ×; 9 × is 10 × take away 1 ×",
          [](Fact f, const auto&) {
              const int p = f.first * f.second;
              // Doubling the product avoids a division: for 3 × 7, 2 * 21 = 42 = 6 * 7.
              if (f.first == 3) return 2 * p == 6 * f.second; // the half of a 6 x fact
              if (f.first == 6) return p == 2 * (3 * f.second);
              return f.first == 9 && p == 10 * f.second - f.second;
          }}},
        {"Square numbers",
         {"A square number is a number times itself: 7 × 7 = 49",
          [](Fact f, const auto&) { return f.first == f.second; }}},
        {"Turn-arounds",
         {"3 × 7 is the same as 7 × 3: learn one, know both!",
          [](Fact f, const std::vector<Fact>& all) {
              // A square is its own turn-around and would always find itself in the list, so it
              // has to be ruled out first.
              return f.first != f.second && holds(all, {f.second, f.first});
          }}},
    };
    return p;
}

} // namespace

TEST(StrategySets, EachSetListsItsTablesAndFacts) {
    struct Case {
        const char* name;
        std::vector<int> chosen;
        std::vector<int> tables;
        // Empty means no restriction: the game asks its tables with every factor.
        std::vector<Fact> onlyFacts;
    };
    std::vector<Fact> squares;
    // Starts at 1, so 0 × 0 is not among the squares.
    for (int a = 1; a <= 12; ++a) squares.push_back({a, a});
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Expected facts stand in the exact order produced, each followed by its turn-around. Choosing
    // {12, 2} lists the pairs of 2 first, so the order of choosing does not matter. That makes 10
    // pairs for 2 and 9 more for 12, or 38 facts, and table 1 is not lit because no fact uses it.
    const Case cases[] = {
        {"2, 5 and 10", {7}, {2, 5, 10}, {}},
        {"Doubles: 2, 4, 8", {}, {2, 4, 8}, {}},
        {"3, 6, 9", {1, 2}, {3, 6, 9}, {}},
        {"Square numbers", {3}, all, squares},
        {"Turn-arounds", {1}, all,
         {{1, 2}, {2, 1}, {1, 3}, {3, 1}, {1, 4}, {4, 1}, {1, 5}, {5, 1}, {1, 6}, {6, 1}, {1, 7}, {7, 1},
          {1, 8}, {8, 1}, {1, 9}, {9, 1}, {1, 10}, {10, 1}, {1, 11}, {11, 1}, {1, 12}, {12, 1}}},
        // 2 x 12 is not asked twice, and 12 x 12 has no turn-around.
        {"Turn-arounds", {12, 2}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {{2, 3}, {3, 2}, {2, 4}, {4, 2}, {2, 5}, {5, 2}, {2, 6}, {6, 2}, {2, 7}, {7, 2}, {2, 8}, {8, 2},
          {2, 9}, {9, 2}, {2, 10}, {10, 2}, {2, 11}, {11, 2}, {2, 12}, {12, 2},
          {12, 3}, {3, 12}, {12, 4}, {4, 12}, {12, 5}, {5, 12}, {12, 6}, {6, 12}, {12, 7}, {7, 12},
          {12, 8}, {8, 12}, {12, 9}, {9, 12}, {12, 10}, {10, 12}, {12, 11}, {11, 12}}},
        // Nothing chosen (or nothing that is a table): no game to play.
        {"Turn-arounds", {}, {}, {}},
        {"Turn-arounds", {0, 13}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(c.chosen.size()) + " tables");
        const SetChoice choice = game::chooseSet(setNamed(c.name), c.chosen);
        EXPECT_EQ(choice.tables, c.tables);
        EXPECT_EQ(choice.onlyFacts, c.onlyFacts);
        // With nothing chosen both lists are empty, and everyFactor of no tables is empty too, so
        // the same line covers that case.
        EXPECT_EQ(game::factsOf(choice), c.onlyFacts.empty() ? everyFactor(c.tables) : c.onlyFacts);
    }
}

TEST(StrategySets, AreListedUnderTheirNamesInOrder) {
    std::vector<std::string> names;
    for (const StrategySet& s : game::strategySets()) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"2, 5 and 10", "Doubles: 2, 4, 8", "3, 6, 9", "Square numbers",
                                               "Turn-arounds"}));
}

// Each tip is checked against every fact its set can ask, the turn-arounds'
// for every table a child can have chosen alone, a few together and all.
TEST(StrategySets, EveryFactKeepsItsSetsTip) {
    // Only the turn-arounds are built from the chosen tables, but every set is run through all
    // fifteen choices.
    std::vector<std::vector<int>> chosen{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, 7}, {2, 4, 8}};
    for (int t = 1; t <= 12; ++t) chosen.push_back({t});
    for (const StrategySet& set : game::strategySets()) {
        SCOPED_TRACE(set.name);
        const auto promise = promises().find(set.name);
        ASSERT_NE(promise, promises().end());
        EXPECT_EQ(std::string(set.tip), promise->second.first) << "the tip changed: check its promise again";
        for (const std::vector<int>& tables : chosen) {
            const SetChoice choice = game::chooseSet(set, tables);
            const std::vector<Fact> facts = game::factsOf(choice);
            // Guards the loop below, which would pass silently on an empty list.
            ASSERT_FALSE(facts.empty());
            for (const Fact& f : facts) {
                EXPECT_TRUE(promise->second.second(f, facts)) << f.first << " × " << f.second;
                // A fact whose first number is not among the tables of the choice would be asked
                // for a table that is not shown as lit.
                EXPECT_TRUE(std::count(choice.tables.begin(), choice.tables.end(), f.first)) << f.first << " is not lit";
                EXPECT_TRUE(f.second >= 0 && f.second <= 12) << f.first << " × " << f.second;
            }
            // A std::set drops repeats, so a smaller size means that some fact came twice.
            EXPECT_EQ(std::set<Fact>(facts.begin(), facts.end()).size(), facts.size()) << "a fact is listed twice";
        }
    }
}

TEST(StrategySets, ThePromisesCatchAFactThatBreaksThem) {
    // The promises must be able to fail, or the test above proves nothing.
    const auto& p = promises();
    EXPECT_FALSE(p.at("2, 5 and 10").second({3, 3}, {}));
    EXPECT_FALSE(p.at("Doubles: 2, 4, 8").second({6, 2}, {}));
    EXPECT_FALSE(p.at("3, 6, 9").second({7, 2}, {}));
    EXPECT_FALSE(p.at("Square numbers").second({3, 4}, {}));
    // Here the turn-around 4 × 3 is missing from the list. In the next line the partner is
    // present, but only because 3 × 3 is its own, so the other half of the check has to reject it.
    EXPECT_FALSE(p.at("Turn-arounds").second({3, 4}, {{3, 4}}));
    EXPECT_FALSE(p.at("Turn-arounds").second({3, 3}, {{3, 3}}));
}

TEST(SetDraw, AsksOnlyItsFactsEachTurnAroundRightAfterItsFactAndEveryFactInTime) {
    const SetChoice choice = game::chooseSet(setNamed("Turn-arounds"), {3, 7});
    engine::Random random(5);
    // One object serves all the questions, since it has to remember between calls which
    // turn-around is still due.
    game::SetDraw draw;
    std::set<Fact> seen;
    // Holds the turn-around expected next and is empty when a fresh fact is due, so the loop
    // alternates between the two.
    std::optional<Fact> waiting;
    int draws = 0;
    for (int q = 0; q < 2000; ++q) {
        const std::optional<Fact> f = draw.next(random, choice.onlyFacts, choice.tables);
        // Has to be an assertion that ends the test, because the next line reads the value.
        ASSERT_TRUE(f.has_value());
        ASSERT_TRUE(holds(choice.onlyFacts, *f)) << f->first << " × " << f->second;
        if (waiting) {
            ASSERT_EQ(*f, *waiting) << "question " << q << " is not the turn-around of the one before";
            waiting.reset();
        } else {
            waiting = Fact{f->second, f->first};
            ++draws;
        }
        seen.insert(*f);
    }
    // Every fact seen was checked to be in the set's list, so equal sizes mean that the whole list
    // has been asked.
    EXPECT_EQ(seen.size(), choice.onlyFacts.size());
    // Of 2000 questions half are drawn and half follow as turn-arounds.
    EXPECT_EQ(draws, 1000) << "every other question is drawn";
}

TEST(SetDraw, SquaresFollowNoPartnerAndFactsOfUnlitTablesAreNeverAsked) {
    // Only tables 3 and 4 are lit below, which leaves out 5 × 5 and 6 × 7. A square leaves no
    // turn-around waiting, so the draw must still find a fact each time.
    const std::vector<Fact> facts{{3, 3}, {4, 4}, {5, 5}, {6, 7}};
    engine::Random random(9);
    game::SetDraw draw;
    std::set<Fact> seen;
    for (int q = 0; q < 400; ++q) {
        const std::optional<Fact> f = draw.next(random, facts, {3, 4});
        ASSERT_TRUE(f.has_value());
        seen.insert(*f);
    }
    // Comparing the whole set checks both sides at once: neither lit square is left out and no
    // unlit fact slips in.
    EXPECT_EQ(seen, (std::set<Fact>{{3, 3}, {4, 4}}));
    // An empty result is a normal answer here: none of the four facts belongs to table 8.
    EXPECT_FALSE(draw.next(random, facts, {8}).has_value()) << "no fact of a lit table: the plain draw";
}
