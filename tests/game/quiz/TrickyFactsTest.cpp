#include "game/quiz/TrickyFacts.h"

#include "tests/support/AnswerRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

using engine::AnswerRecord;
using engine::FactBox;
using engine::FactTotals;
using game::RematchDraw;
using game::TrickyFacts;
using testsupport::answerRow;
using Fact = TrickyFacts::Fact;

namespace {

constexpr std::int64_t kHour = 60LL * 60 * 1000;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kNow = 1'800'000'000'000;

std::string named(const std::vector<Fact>& facts) {
    std::string out;
    for (const Fact& f : facts) out += std::to_string(f.first) + "x" + std::to_string(f.second) + " ";
    return out;
}

std::string named(const std::optional<FactBox>& box) {
    if (!box) return "no box";
    return "box " + std::to_string(box->box) + " since game " + std::to_string(box->sinceGame);
}

// A first try at table x factor, `ago` before kNow.
void firstTry(AnswerRecord& record, Fact f, bool right, std::int32_t thinkMs = 1000, std::int64_t ago = kDay) {
    record.add(answerRow(f.first, f.second, right ? f.second : f.second + 1, 1, thinkMs, kNow - ago));
}

} // namespace

TEST(TrickyFacts, AFirstTryMovesTheFactsBox) {
    const struct {
        std::optional<FactBox> now;
        bool right;
        std::optional<FactBox> after;
    } cases[] = {
        {std::nullopt, true, std::nullopt},    {std::nullopt, false, FactBox{1, 7}},
        {FactBox{1, 2}, true, FactBox{2, 7}},  {FactBox{2, 2}, true, FactBox{3, 7}},
        {FactBox{3, 2}, true, FactBox{4, 7}},  {FactBox{4, 2}, true, FactBox{5, 7}},
        {FactBox{5, 2}, true, FactBox{5, 7}},  {FactBox{1, 2}, false, FactBox{1, 7}},
        {FactBox{2, 2}, false, FactBox{1, 7}}, {FactBox{3, 2}, false, FactBox{1, 7}},
        {FactBox{4, 2}, false, FactBox{1, 7}}, {FactBox{5, 2}, false, FactBox{1, 7}},
        // Already moved in this game: a right answer leaves it, a miss still sends it back.
        {FactBox{1, 7}, true, FactBox{1, 7}},  {FactBox{3, 7}, true, FactBox{3, 7}},
        {FactBox{5, 7}, true, FactBox{5, 7}},  {FactBox{3, 7}, false, FactBox{1, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrickyFacts::afterFirstTry(c.now, c.right, 7), c.after)
            << named(c.now) << (c.right ? " right" : " wrong") << " gave "
            << named(TrickyFacts::afterFirstTry(c.now, c.right, 7));
}

// The game a fact moved in is the first of its wait: box 1 is due after
// that very game, box 4 after eight.
TEST(TrickyFacts, ABoxIsDueOnceItsGamesHaveBeenPlayed) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    const struct {
        FactBox box;
        std::int32_t gamesPlayed;
        bool due;
    } cases[] = {
        {{1, 3}, 3, true},
        {{1, 3}, 4, true},
        {{2, 3}, 3, false},
        {{2, 3}, 4, true},
        {{3, 3}, 5, false},
        {{3, 3}, 6, true},
        {{4, 3}, 9, false},
        {{4, 3}, 10, true},
        {{4, 3}, 500, true},
        {{5, 3}, 3, false},
        {{5, 3}, 10'000, false},
        {{5, 0}, kMost, false},
        {{0, 3}, 10'000, false},
        {{6, 3}, 10'000, false},
        {{4, 0}, kMost, true},
        {{5, 40}, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrickyFacts::isDue(c.box, c.gamesPlayed), c.due)
            << "box " << c.box.box << " since game " << c.box.sinceGame << " after " << c.gamesPlayed << " games";
}

// Games played one after another as the game will keep the schedule: each
// game counts, its first try at 7 x 8 (if any) moves the box, and after it
// the child is offered what is due.
TEST(TrickyFacts, TheScheduleOverManyGames) {
    enum Try { None, Right, Wrong };
    const struct {
        Try tryIt;
        std::int32_t box; // 0: no box
        bool due;
    } games[] = {
        {Right, 0, false}, // right the first time: nothing to practise
        {None, 0, false},  {Wrong, 1, true}, {None, 1, true},   {Right, 2, false}, {None, 2, true},   {Right, 3, false},
        {None, 3, false},  {None, 3, false}, {None, 3, true},   {Wrong, 1, true},  {Right, 2, false}, {Right, 3, false},
        {Right, 4, false}, {None, 4, false}, {None, 4, false},  {None, 4, false},  {None, 4, false},  {None, 4, false},
        {None, 4, false},  {None, 4, true},  {Right, 5, false}, {Right, 5, false}, {None, 5, false},  {Wrong, 1, true},
    };
    const Fact fact{7, 8};
    AnswerRecord record;
    std::int32_t played = 0;
    for (const auto& g : games) {
        ++played;
        // Another fact asked every game keeps the record from being about 7 x 8 alone.
        firstTry(record, {3, 4}, true);
        if (g.tryIt != None) {
            const auto found = record.boxes().find(fact);
            const std::optional<FactBox> now =
                found == record.boxes().end() ? std::nullopt : std::optional<FactBox>(found->second);
            if (const auto after = TrickyFacts::afterFirstTry(now, g.tryIt == Right, played))
                record.setBox(fact, *after);
            firstTry(record, fact, g.tryIt == Right);
        }
        const auto found = record.boxes().find(fact);
        EXPECT_EQ(found == record.boxes().end() ? 0 : found->second.box, g.box) << "after game " << played;
        const std::vector<Fact> due = TrickyFacts::dueFacts(record, played);
        EXPECT_EQ(due, g.due ? std::vector<Fact>{fact} : std::vector<Fact>{}) << "after game " << played;
        EXPECT_EQ(TrickyFacts::rematchPool(record, played, kNow).empty(), !g.due) << "after game " << played;
        // Learnt: it waits in box 5 however many games follow.
        if (g.box == TrickyFacts::kLearntBox) {
            EXPECT_TRUE(TrickyFacts::dueFacts(record, played + 1000).empty()) << "after game " << played;
        }
    }
}

// The most missed first, then the one not seen for longest (never seen
// first of all), then table and factor; folded rows count like rows.
TEST(TrickyFacts, DueFactsComeMostMissedThenLeastRecentlySeen) {
    AnswerRecord record;
    FactTotals folded25; // 2 x 5's older rows: three of five first tries wrong
    folded25.questions = 5;
    folded25.rightFirst = 2;
    folded25.lastWallMs = kNow - 40 * kDay;
    record.loadTotals({2, 5}, folded25);
    // 4 x 4 was last seen in a folded row, lately, and a damaged file left
    // its totals with more right than asked: that is no fewer misses.
    FactTotals folded44;
    folded44.questions = 1;
    folded44.rightFirst = 3;
    folded44.lastWallMs = kNow - kHour;
    record.loadTotals({4, 4}, folded44);
    firstTry(record, {3, 4}, false, 500, 3 * kDay);
    firstTry(record, {3, 4}, false, 500, 3 * kDay);
    firstTry(record, {6, 7}, false, 500, 2 * kDay);
    firstTry(record, {8, 9}, false, 500, 1 * kDay);
    firstTry(record, {4, 4}, false, 500, 5 * kDay);
    // Later boxes of one question are no first tries.
    firstTry(record, {5, 5}, true, 800, 2 * kHour);
    for (int i = 0; i < 3; ++i) record.add(answerRow(5, 5, 6, 2, 0, kNow - 3 * kHour));
    // Missed more than any, but not due yet.
    firstTry(record, {7, 7}, false, 500, kHour);
    firstTry(record, {7, 7}, false, 500, kHour);
    for (const Fact& f : std::vector<Fact>{{2, 5}, {4, 4}, {3, 4}, {6, 7}, {8, 9}, {5, 5}, {9, 3}, {9, 2}, {1, 9}})
        record.setBox(f, {1, 4});
    record.setBox({7, 7}, {2, 4}); // not due yet
    record.setBox({6, 6}, {5, 1}); // learnt
    for (const Fact& f : std::vector<Fact>{{13, 2}, {0, 3}, {4, 13}, {4, -1}}) record.loadBox(f, {1, 1});
    const std::vector<Fact> expected{{2, 5}, {3, 4}, {6, 7}, {8, 9}, {4, 4}, {1, 9}, {9, 2}, {9, 3}, {5, 5}};
    const std::vector<Fact> due = TrickyFacts::dueFacts(record, 4);
    EXPECT_EQ(due, expected) << named(due);
}

namespace {

// One fact due (7 x 8) and the right first tries of others, with their
// thinking times; 2 x 3's typical time is the median of three, 4000.
AnswerRecord paddingRecord() {
    AnswerRecord record;
    firstTry(record, {7, 8}, false);
    firstTry(record, {7, 8}, true, 20'000); // the slowest, but already in the pool
    record.setBox({7, 8}, {1, 2});
    for (std::int32_t ms : {1000, 9000, 4000}) firstTry(record, {2, 3}, true, ms);
    firstTry(record, {5, 6}, true, 6000);
    firstTry(record, {3, 3}, true, 6000);
    firstTry(record, {9, 9}, true, 1500);
    // Wrong at its first try: a slow later box is no right first try.
    firstTry(record, {11, 11}, false);
    record.add(answerRow(11, 11, 11, 2, 0, kNow - kDay));
    record.add(answerRow(11, 12, 12, 2, 0, kNow - kDay));
    return record;
}

} // namespace

TEST(TrickyFacts, ARematchPadsTheDueFactsWithTheSlowestRightOnes) {
    const std::vector<Fact> pool = TrickyFacts::rematchPool(paddingRecord(), 2, kNow);
    EXPECT_EQ(pool, (std::vector<Fact>{{7, 8}, {3, 3}, {5, 6}, {2, 3}})) << named(pool);
}

TEST(TrickyFacts, ARematchOfEnoughDueFactsIsThoseAlone) {
    AnswerRecord record = paddingRecord();
    for (const Fact& f : std::vector<Fact>{{1, 2}, {1, 3}, {1, 4}, {1, 5}}) {
        firstTry(record, f, false);
        record.setBox(f, {1, 2});
    }
    const std::vector<Fact> pool = TrickyFacts::rematchPool(record, 2, kNow);
    EXPECT_EQ(pool, TrickyFacts::dueFacts(record, 2)) << named(pool);
    EXPECT_EQ(pool.size(), 5u) << named(pool);
}

TEST(TrickyFacts, NothingDueOffersNoRematch) {
    AnswerRecord record = paddingRecord();
    record.setBox({7, 8}, {2, 2}); // due only after the next game
    EXPECT_TRUE(TrickyFacts::rematchPool(record, 2, kNow).empty());
    EXPECT_EQ(TrickyFacts::rematchPool(record, 3, kNow), (std::vector<Fact>{{7, 8}, {3, 3}, {5, 6}, {2, 3}}));
    EXPECT_TRUE(TrickyFacts::rematchPool(AnswerRecord{}, 50, kNow).empty());
}

// A new child's record has few right facts: the rematch asks what there is.
// A fact right only in folded rows has no typical time and comes last.
TEST(TrickyFacts, ARematchOfAFewRightFactsIsSmaller) {
    AnswerRecord record;
    FactTotals folded;
    folded.questions = 2;
    folded.rightFirst = 1;
    record.loadTotals({6, 2}, folded);
    firstTry(record, {7, 8}, false);
    record.setBox({7, 8}, {1, 1});
    firstTry(record, {4, 3}, true, 900);
    firstTry(record, {8, 8}, false);
    const std::vector<Fact> pool = TrickyFacts::rematchPool(record, 1, kNow);
    EXPECT_EQ(pool, (std::vector<Fact>{{7, 8}, {4, 3}, {6, 2}})) << named(pool);
}

namespace {

std::vector<Fact> poolOf(std::size_t n) {
    const std::vector<Fact> all{{7, 8}, {6, 7}, {8, 9}, {3, 4}, {12, 11}, {9, 6}};
    return {all.begin(), all.begin() + std::ptrdiff_t(n)};
}

} // namespace

// What a child meets in a rematch: the pool in its order, then round after
// round shuffled, each fact once a round and never one twice running, the
// question just before the rematch included.
TEST(RematchDraw, RoundsOfThePoolNeverTheSameFactTwiceRunning) {
    for (std::size_t n = 2; n <= 6; ++n) {
        const std::vector<Fact> pool = poolOf(n);
        std::set<Fact> secondRoundFirsts;
        bool shuffled = false;
        for (const std::optional<Fact>& before : {std::optional<Fact>{}, std::optional<Fact>{pool[0]},
                                                  std::optional<Fact>{pool.back()}, std::optional<Fact>{Fact{1, 1}}})
            for (std::uint64_t seed = 1; seed <= 60; ++seed) {
                engine::Random random(seed);
                RematchDraw draw;
                std::optional<Fact> last = before;
                std::vector<Fact> asked;
                for (std::size_t i = 0; i < 6 * n; ++i) {
                    const std::optional<Fact> f = draw.next(random, pool, last);
                    ASSERT_TRUE(f) << n << " facts, seed " << seed;
                    ASSERT_NE(f, last) << n << " facts, seed " << seed << ": " << named(asked);
                    asked.push_back(*f);
                    last = f;
                }
                std::vector<Fact> first(asked.begin(), asked.begin() + std::ptrdiff_t(n));
                std::vector<Fact> inOrder = pool;
                if (before == pool[0]) std::swap(inOrder[0], inOrder[1]); // it waits one question
                EXPECT_EQ(first, inOrder) << n << " facts, seed " << seed << ": " << named(asked);
                for (std::size_t r = 0; r < 6; ++r) {
                    std::vector<Fact> round(asked.begin() + std::ptrdiff_t(r * n),
                                            asked.begin() + std::ptrdiff_t(r * n + n));
                    std::sort(round.begin(), round.end());
                    std::vector<Fact> sorted = pool;
                    std::sort(sorted.begin(), sorted.end());
                    EXPECT_EQ(round, sorted) << n << " facts, seed " << seed << ", round " << r;
                }
                secondRoundFirsts.insert(asked[n]);
                shuffled |= !std::equal(pool.begin(), pool.end(), asked.begin() + std::ptrdiff_t(n));
            }
        EXPECT_TRUE(shuffled) << n << " facts";
        // Every fact but the one that ended the first round can open the second.
        EXPECT_GE(secondRoundFirsts.size(), n - 1) << n << " facts";
    }
}

TEST(RematchDraw, APoolOfOneAsksItEveryTime) {
    engine::Random random(3);
    RematchDraw draw;
    const std::vector<Fact> pool{{7, 8}};
    std::optional<Fact> last = Fact{7, 8};
    for (int i = 0; i < 10; ++i) {
        last = draw.next(random, pool, last);
        EXPECT_EQ(last, Fact(7, 8)) << "question " << i;
    }
}

// A fact named twice in a pool is asked no more often than the others.
TEST(RematchDraw, AFactNamedTwiceIsOneFact) {
    const std::vector<Fact> pool{{7, 8}, {6, 7}, {7, 8}, {8, 9}};
    std::vector<Fact> distinct{{7, 8}, {6, 7}, {8, 9}};
    std::sort(distinct.begin(), distinct.end());
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random random(seed);
        RematchDraw draw;
        std::optional<Fact> last;
        for (int r = 0; r < 5; ++r) {
            std::vector<Fact> round;
            for (int i = 0; i < 3; ++i) round.push_back(*(last = draw.next(random, pool, last)));
            std::sort(round.begin(), round.end());
            EXPECT_EQ(round, distinct) << "seed " << seed << ", round " << r << ": " << named(round);
        }
    }
    RematchDraw twice;
    engine::Random random(3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(twice.next(random, {{7, 8}, {7, 8}}, Fact{7, 8}), Fact(7, 8));
}

TEST(RematchDraw, AnEmptyPoolGivesNothing) {
    engine::Random random(3);
    RematchDraw draw;
    EXPECT_EQ(draw.next(random, {}, std::nullopt), std::nullopt);
    EXPECT_EQ(draw.next(random, {}, Fact{7, 8}), std::nullopt);
}

// When the fact asked just before is all the round has left (the game asked
// it elsewhere), that was its turn: the next round begins with another.
TEST(RematchDraw, TheFactJustAskedElsewhereWaits) {
    const std::vector<Fact> pool = poolOf(2);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random random(seed);
        RematchDraw draw;
        EXPECT_EQ(draw.next(random, pool, std::nullopt), pool[0]);
        EXPECT_EQ(draw.next(random, pool, pool[1]), pool[0]) << "seed " << seed;
        EXPECT_EQ(draw.next(random, pool, pool[0]), pool[1]) << "seed " << seed;
        EXPECT_EQ(draw.next(random, pool, pool[1]), pool[0]) << "seed " << seed;
    }
}

// A new rematch's pool is dealt from its start, in its own order.
TEST(RematchDraw, ANewPoolStartsInItsOrder) {
    engine::Random random(5);
    RematchDraw draw;
    std::optional<Fact> last;
    for (int i = 0; i < 5; ++i) last = draw.next(random, poolOf(3), last);
    const std::vector<Fact> other{{2, 2}, {5, 9}, {10, 3}};
    for (const Fact& f : other) {
        EXPECT_EQ(draw.next(random, other, last), f);
        last = f;
    }
}
