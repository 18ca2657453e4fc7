// The parents' play settings as a child meets them in a game: its length,
// and questions that do not repeat, played through the answer boxes and the
// results panel's "Play again".
#include "QuizTestSupport.h"

#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

using game::StoredKeys;

namespace {

using Fact = std::pair<int, int>;
using Facts = std::vector<Fact>;

// The real game screen with the settings stored and, when given, a
// strategy set's facts in place before its first question.
struct Game {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    game::GameManager* game = nullptr;

    Game(std::vector<int> tables, std::uint64_t seed, std::vector<std::pair<std::string, int>> stored,
         Facts onlyFacts = {})
        : engine(testsupport::GameScreen::options(seed)) {
        for (const auto& [key, value] : stored) prefs.setInt(key, value);
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        state().timeTables = std::move(tables);
        state().onlyFacts = std::move(onlyFacts);
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        engine.runFrame();
        game = engine.findComponent<game::GameManager>();
    }
    game::GameState& state() { return engine.state<game::GameState>(); }
    game::AnswerBox& box(int slot) { return *game->answerBoxes[std::size_t(slot)]->getComponent<game::AnswerBox>(); }

    // The fact on show, read from the question boxes' digits as the child reads it.
    Fact shown() {
        return {read(*game->questionBoxes[0], {"one", "two"}), read(*game->questionBoxes[1], {"one", "two"})};
    }
    int inBox(int slot) { return read(*game->answerBoxes[std::size_t(slot)], {"one", "two", "three"}); }
    static int read(engine::GameObject& box, std::vector<const char*> places) {
        int value = 0;
        for (const char* n : places) {
            const std::string& s = box.findChild(n)->getComponent<engine::SpriteRenderer>()->sprite->name;
            if (s != "blankBox") value = value * 10 + (s.back() - '0');
        }
        return value;
    }
    bool resultsShown() { return game->gameOverScreen->activeInHierarchy(); }
    // Butts the right box as the character would and waits for the next question.
    void answerRight() {
        engine::GameObject& toucher = engine.createObject("toucher");
        toucher.setTag("Player");
        auto& c = toucher.addComponent<engine::BoxCollider>();
        c.setTrigger(true);
        toucher.setPosition({100, 100, 0});
        box(state().correctBoxPos).onTriggerBegin(c);
        engine.destroy(toucher);
        engine.runFrame();
        for (int i = 0; i < 200; ++i) {
            bool moving = false;
            for (int s = 0; s < 4; ++s) moving |= box(s).isMoving;
            if (!moving) break;
            engine.runFrame();
        }
    }
    // Plays the game to its results panel: the facts asked, in order.
    Facts playToTheEnd() {
        Facts asked;
        for (int i = 0; i < 40 && !resultsShown(); ++i) {
            asked.push_back(shown());
            EXPECT_EQ(Fact(game->question[0], game->question[1]), asked.back());
            EXPECT_EQ(state().timeTables[std::size_t(game->choiceOfTable)], asked.back().first)
                << "the table's statistics row follows the fact";
            answerRight();
        }
        EXPECT_TRUE(resultsShown());
        return asked;
    }
    // The results panel's "Play again", pressed where a finger presses it.
    void playAgain() {
        const engine::Rect r =
            game->gameOverScreen->findChild("ReplayButton")->getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine.input().pushPointer({engine::PointerEvent::Kind::Down, 0, at});
        engine.input().pushPointer({engine::PointerEvent::Kind::Up, 0, at});
        engine.runFrame(); // the press asks for the load
        engine.runFrame(); // the load
        engine.runFrame(); // the new game's first question
        game = engine.findComponent<game::GameManager>();
    }
};

Facts everyFact(const std::vector<int>& tables) {
    Facts all;
    for (int t : tables)
        for (int f = 0; f <= 12; ++f) all.push_back({t, f});
    return all;
}

} // namespace

// ------------------------------------------------------------ the length

TEST(GameLength, AChosenLengthEndsEveryGameAtThatManyRightAnswers) {
    for (int length : {10, 15, 20}) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("length " + std::to_string(length) + ", seed " + std::to_string(seed));
            Game g({4, 9}, seed, {{StoredKeys::kGameLength, length}});
            EXPECT_EQ(g.game->totalQuestionsAsked->text, "/ " + std::to_string(length));
            for (int i = 1; i < length; ++i) g.answerRight();
            EXPECT_FALSE(g.resultsShown()) << "one right answer short";
            g.answerRight();
            EXPECT_TRUE(g.resultsShown());
        }
    }
}

TEST(GameLength, LeftToTheGameEachGameDrawsItsOwn) {
    std::set<int> lengths;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Game g({4}, seed, {{StoredKeys::kGameLength, 0}});
        lengths.insert(g.game->numOfQuestionsAsked);
        EXPECT_EQ(g.game->totalQuestionsAsked->text, "/ " + std::to_string(g.game->numOfQuestionsAsked));
    }
    EXPECT_EQ(lengths, (std::set<int>{10, 15, 20}));
}

// A length that is not drawn takes nothing from the seeded randomness: the
// game's questions are not the plain game's of the same seed, as they would
// be were the length drawn and then thrown away.
TEST(GameLength, AChosenLengthDrawsNothingForIt) {
    int sameAsPlain = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Game plain({3, 4, 6, 7, 8, 9}, seed, {});
        Game chosen({3, 4, 6, 7, 8, 9}, seed, {{StoredKeys::kGameLength, 20}});
        Facts a, b;
        for (int i = 0; i < 8; ++i) {
            a.push_back(plain.shown());
            b.push_back(chosen.shown());
            plain.answerRight();
            chosen.answerRight();
        }
        if (a == b) ++sameAsPlain;
    }
    EXPECT_LE(sameAsPlain, 2);
}

// ------------------------------------------------------------ the plain game

namespace {
// What a seeded game shows, question by question: the fact, the right
// slot and the four boxes.
std::string transcript(std::vector<int> tables, std::uint64_t seed, std::vector<std::pair<std::string, int>> stored) {
    Game g(std::move(tables), seed, std::move(stored));
    std::ostringstream out;
    out << g.game->numOfQuestionsAsked << ":";
    // Fewer than the shortest game, so every one is a question of this game.
    for (int i = 0; i < 9; ++i) {
        const Fact f = g.shown();
        out << " " << f.first << "x" << f.second << "@" << g.state().correctBoxPos << "[";
        for (int s = 0; s < 4; ++s) out << (s ? "," : "") << g.inBox(s);
        out << "]";
        g.answerRight();
    }
    return out.str();
}
} // namespace

// With the settings off, stored as 0 or never stored, a seeded game asks
// exactly what it asked before there were settings.
TEST(PlainGame, WithTheSettingsOffASeededGameAsksWhatItAlwaysAsked) {
    const std::vector<std::pair<std::string, int>> off{
        {StoredKeys::kNoRepeats, 0}, {StoredKeys::kCalmPlay, 0}, {StoredKeys::kGameLength, 0}};
    struct Case {
        std::vector<int> tables;
        std::uint64_t seed;
        const char* asked;
    };
    const Case cases[] = {
        // Written down from the game before the settings were made.
        {{3, 7},
         1,
         "15: 3x2@3[36,33,9,6] 7x4@1[70,28,21,77] 3x12@1[27,36,24,6] 7x5@1[7,35,28,42] 3x3@2[24,30,9,33] "
         "3x2@0[6,12,36,21] 3x7@2[3,15,21,12] 3x1@1[18,3,6,33] 3x3@2[6,30,9,15]"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         5,
         "20: 1x0@1[2,0,8,12] 4x4@2[24,48,16,32] 8x5@3[72,64,80,40] 5x4@2[25,50,20,10] 11x2@3[99,66,88,22] "
         "1x10@1[6,10,4,11] 8x9@1[24,72,32,80] 3x0@0[0,24,21,27] 8x1@1[32,8,48,24]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(transcript(c.tables, c.seed, {}), c.asked);
        EXPECT_EQ(transcript(c.tables, c.seed, off), c.asked);
    }
}

// ------------------------------------------------------------ no repeats

namespace {

struct DealCase {
    const char* name;
    std::vector<int> tables;
    Facts onlyFacts;
    int length;
};

void PrintTo(const DealCase& c, std::ostream* out) { *out << c.name; }

// The facts of the game, and those a second deal favours.
Facts gameFacts(const DealCase& c) { return c.onlyFacts.empty() ? everyFact(c.tables) : c.onlyFacts; }

} // namespace

class NoRepeats : public ::testing::TestWithParam<DealCase> {};

// Over many seeded games, each played to its end and followed by "Play
// again": every fact once before any comes again, the repeats a long game
// needs from factors 2 to 12 first, and never one fact twice in a row, not
// even from one game to the next.
TEST_P(NoRepeats, EveryFactComesOnceBeforeAnyComesTwiceAndNeverTwiceInARow) {
    const DealCase& c = GetParam();
    const Facts facts = gameFacts(c);
    const std::set<Fact> all(facts.begin(), facts.end());
    std::set<Fact> favoured;
    for (const Fact& f : facts)
        if (f.second >= 2) favoured.insert(f);
    std::map<Fact, int> appearances;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game g(c.tables, seed, {{StoredKeys::kNoRepeats, 1}, {StoredKeys::kGameLength, c.length}}, c.onlyFacts);
        Facts run; // both games, back to back
        for (int game = 0; game < 2; ++game) {
            const Facts asked = g.playToTheEnd();
            ASSERT_EQ(int(asked.size()), c.length);
            std::map<Fact, int> times;
            for (std::size_t i = 0; i < asked.size(); ++i) {
                const Fact& f = asked[i];
                EXPECT_EQ(all.count(f), 1u) << f.first << " x " << f.second << " is not a fact of the game";
                ++times[f];
                ++appearances[f];
                // The first deal holds every fact once; the second the
                // favoured ones, then the rest.
                const std::size_t dealt = i < facts.size() ? 1 : i < facts.size() + favoured.size() ? 2 : 3;
                if (dealt == 1) {
                    EXPECT_EQ(times[f], 1) << "question " << i + 1;
                }
                if (dealt == 2) {
                    EXPECT_EQ(favoured.count(f), 1u) << "question " << i + 1 << ": " << f.first << " x " << f.second;
                    EXPECT_LE(times[f], 2) << "question " << i + 1;
                }
            }
            run.insert(run.end(), asked.begin(), asked.end());
            if (game == 0) g.playAgain();
        }
        EXPECT_EQ(testsupport::longestRun(run), 1);
    }
    for (const Fact& f : facts) EXPECT_GT(appearances[f], 0) << f.first << " x " << f.second << " never came";
}

INSTANTIATE_TEST_SUITE_P(Game, NoRepeats,
                         ::testing::Values(DealCase{"OneTableShortGame", {7}, {}, 10},
                                           // 13 facts and 15 questions: two repeats, from 7 x 2 to 7 x 12.
                                           DealCase{"OneTableLongerThanItsFacts", {7}, {}, 15},
                                           DealCase{"OneTableLongestGame", {12}, {}, 20},
                                           DealCase{"TwoTables", {3, 9}, {}, 20},
                                           DealCase{"AStrategySet", {6, 8}, {{6, 7}, {8, 6}, {6, 8}, {8, 7}}, 10},
                                           DealCase{"AStrategySetOfTwoFacts", {9}, {{9, 9}, {9, 11}}, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long game of facts mostly × 0 and × 1: the one favoured fact is dealt
// again first, and the fact just asked still waits its turn.
TEST(NoRepeats, AFavouredFactThatCameLastWaitsForTheRest) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game g({5}, seed, {{StoredKeys::kNoRepeats, 1}, {StoredKeys::kGameLength, 10}}, {{5, 0}, {5, 1}, {5, 2}});
        const Facts asked = g.playToTheEnd();
        ASSERT_EQ(asked.size(), 10u);
        EXPECT_EQ(testsupport::longestRun(asked), 1);
        EXPECT_EQ(std::set<Fact>(asked.begin(), asked.begin() + 3).size(), 3u);
        // Again first, or straight after one other when it closed the first deal.
        EXPECT_EQ(asked[asked[2] == Fact(5, 2) ? 4 : 3], Fact(5, 2));
        std::map<Fact, int> times;
        for (const Fact& f : asked) ++times[f];
        // Deals of all three, then 5 x 2 alone and the other two by turns.
        EXPECT_GE((times[Fact{5, 2}]), 3);
        EXPECT_GE((times[Fact{5, 2}]), (times[Fact{5, 0}]));
        EXPECT_GE((times[Fact{5, 2}]), (times[Fact{5, 1}]));
        EXPECT_GE((times[Fact{5, 0}]), 2);
        EXPECT_GE((times[Fact{5, 1}]), 2);
    }
}

// A game of a single fact has nothing else to ask.
TEST(NoRepeats, AGameOfOneFactAsksItEveryTime) {
    Game g({4}, 3, {{StoredKeys::kNoRepeats, 1}, {StoredKeys::kGameLength, 10}}, {{4, 6}});
    const Facts asked = g.playToTheEnd();
    EXPECT_EQ(asked, Facts(10, Fact{4, 6}));
}
