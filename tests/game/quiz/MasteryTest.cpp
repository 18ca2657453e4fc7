/*
 * Checks how a record of butted boxes is summed up into a level, counts and thinking times for a
 * multiplication fact. The tests write their input as short lists of butts, with or without older
 * folded totals, and recordOf turns these into an AnswerRecord. Mastery::summarise then judges
 * that record as of one fixed moment, so ages in days come out the same on any run. Most cases
 * look at the single fact 7 x 8 through sevenEights, while the last tests walk over the whole
 * table to see that facts do not mix and that impossible ones leave no trace.
 */
#include "game/quiz/Mastery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::AnswerRecord;
using engine::AnswerRow;
using engine::FactTotals;
using game::FactLevel;
using game::FactSummary;
using game::Mastery;

namespace {

// In milliseconds, like the wall times of the rows. The ages stay 64-bit because 30 days are
// already 2,592,000,000, more than a signed 32-bit number holds.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
// A Friday in January 2027; the record's dates come before it.
constexpr std::int64_t kNow = 1'800'000'000'000;

// One butted box of 7 x 8 (unless told otherwise), `ago` before kNow.
struct Butt {
    // The helpers and tests fill these fields by position, and several share one type, so a
    // changed order would still compile and quietly give other rows.
    bool right = true;
    std::int32_t thinkMs = 1000;
    std::int32_t attempt = 1;
    std::int64_t ago = kDay;
    std::int32_t table = 7;
    std::int32_t factor = 8;
};
// The 500 ms is quick on purpose: when such a try lowers a level, it does so by being wrong and
// not by being slow.
Butt wrong(std::int32_t attempt = 1, std::int64_t ago = kDay) { return {false, 500, attempt, ago}; }
Butt right(std::int32_t thinkMs, std::int32_t attempt = 1, std::int64_t ago = kDay) {
    return {true, thinkMs, attempt, ago};
}

// What is left of 7 x 8's older rows: its newest folded first tries (a
// thinking time, -1 for a wrong one) and the counts.
struct Folded {
    // Oldest first: with one row beside a tail of -1, 500, 700, the two entries that still count
    // are 500 and 700.
    std::vector<std::int32_t> tail;
    std::int32_t questions = 0, rightFirst = 0, bestThinkMs = -1;
    std::int64_t ago = 30 * kDay;
};

// Butts are listed from oldest to newest. Many share the same age, so it is their place in the
// list that tells which first tries are the latest. The folded totals are loaded before the rows,
// as they stand for what came earlier.
AnswerRecord recordOf(const std::vector<Butt>& butts, const std::optional<Folded>& folded = {}) {
    AnswerRecord record;
    if (folded) {
        FactTotals totals;
        totals.questions = folded->questions;
        totals.rightFirst = folded->rightFirst;
        totals.bestThinkMs = folded->bestThinkMs;
        totals.lastWallMs = kNow - folded->ago;
        // Fills the next slot and counts it in one step. Nothing here checks the length, and the
        // cases give three entries at most.
        for (std::int32_t ms : folded->tail) totals.tail[std::size_t(totals.tailCount++)] = ms;
        record.loadTotals({7, 8}, totals);
    }
    for (const Butt& b : butts) {
        AnswerRow row;
        row.wallMs = kNow - b.ago;
        row.table = b.table;
        row.factor = b.factor;
        // A right row must name the question's own factor and a wrong one another, or the row
        // would contradict itself.
        row.picked = b.right ? b.factor : b.factor + 1;
        row.right = b.right;
        row.attempt = b.attempt;
        // Kept 2000 ms apart from the thinking time, so a summary that read the raw time would
        // show 2800 where a case expects 800.
        row.rawMs = b.thinkMs + 2000;
        row.thinkMs = b.thinkMs;
        record.add(row);
    }
    return record;
}

FactSummary sevenEights(const AnswerRecord& record) {
    return Mastery::summarise(record, kNow)[std::size_t(Mastery::factIndex(7, 8))];
}

// Failures then print words instead of numbers. A new level needs its own line here, since two
// unlisted ones would both read "?" and compare as equal.
const char* nameOf(FactLevel level) {
    switch (level) {
    case FactLevel::NotSeen: return "not seen";
    case FactLevel::Learning: return "learning";
    case FactLevel::RightButSlow: return "right but slow";
    case FactLevel::Fluent: return "fluent";
    case FactLevel::Fading: return "fading";
    }
    return "?";
}

// A case without folded totals leaves them unset, so none are loaded. In the expected times, -1
// means there is none to give.
struct Case {
    const char* what;
    std::vector<Butt> butts;
    std::optional<Folded> folded;
    FactLevel level;
    std::int32_t questions, rightFirst, bestThinkMs, typicalThinkMs;
};

} // namespace

TEST(Mastery, EachRecordOfAFactGivesItsLevelAndCounts) {
    // The age at which a fluent fact starts fading. The cases sit on both sides of it: exactly 14
    // days fades, one millisecond less does not.
    const std::int64_t fortnight = 14 * kDay;
    // The newest three first tries set the level: a wrong one means learning, three right ones
    // under 3000 ms mean fluent, and fewer or slower ones right but slow. Folded tries fill up
    // what the rows lack. One row of 1000 ms after a tail of -1, 500, 700 is judged on 500, 700
    // and 1000, so it is fluent. Its counts add up to 9 + 1 questions and 6 + 1 right, the best is
    // the folded 400, and the typical time is 1000, from the row alone.
    const Case cases[] = {
        {"never asked", {}, {}, FactLevel::NotSeen, 0, 0, -1, -1},
        {"one quick right answer", {right(800)}, {}, FactLevel::RightButSlow, 1, 1, 800, 800},
        {"two quick right answers", {right(800), right(900)}, {}, FactLevel::RightButSlow, 2, 2, 800, 850},
        {"three right, each 2999 ms", {right(2999), right(2999), right(2999)}, {}, FactLevel::Fluent, 3, 3, 2999, 2999},
        {"three right, one 3000 ms", {right(1000), right(3000), right(1000)}, {}, FactLevel::RightButSlow, 3, 3, 1000,
         1000},
        {"quick, then one wrong first try", {right(900), right(900), right(900), wrong()}, {}, FactLevel::Learning, 4, 3,
         900, 900},
        {"an old wrong one pushed out by three quick ones", {wrong(), right(1000), right(2000), right(1500)}, {},
         FactLevel::Fluent, 4, 3, 1000, 1500},
        {"wrong at the first try, right at the second", {wrong(1), right(400, 2)}, {}, FactLevel::Learning, 1, 0, -1, -1},
        {"wrong boxes after the first try are no questions",
         {right(1200), wrong(1), wrong(2), wrong(3), right(300, 4), right(1100), right(1300), right(1000)},
         {}, FactLevel::Fluent, 5, 4, 1000, 1150},
        {"fluent, asked exactly 14 days ago",
         {right(900, 1, fortnight), right(900, 1, fortnight), right(900, 1, fortnight)}, {}, FactLevel::Fading, 3, 3,
         900, 900},
        {"fluent, asked a millisecond under 14 days ago",
         {right(900, 1, fortnight), right(900, 1, fortnight), right(900, 1, fortnight - 1)}, {}, FactLevel::Fluent, 3,
         3, 900, 900},
        {"a later try a day ago keeps it fresh",
         {right(900, 1, fortnight), right(900, 1, fortnight), right(900, 1, fortnight), wrong(2, kDay)}, {},
         FactLevel::Fluent, 3, 3, 900, 900},
        {"learning weeks ago stays learning", {right(900, 1, 40 * kDay), wrong(1, 40 * kDay), right(900, 1, 40 * kDay)},
         {}, FactLevel::Learning, 3, 2, 900, 900},
        {"slow weeks ago stays slow", {right(900, 1, 40 * kDay), right(4000, 1, 40 * kDay), right(900, 1, 40 * kDay)},
         {}, FactLevel::RightButSlow, 3, 3, 900, 900},
        {"one row and two quick folded tries", {right(1000)}, Folded{{-1, 500, 700}, 9, 6, 400},
         FactLevel::Fluent, 10, 7, 400, 1000},
        {"two rows and a wrong folded try", {right(1000), right(1000)}, Folded{{600, 600, -1}, 5, 4, 350},
         FactLevel::Learning, 7, 6, 350, 1000},
        {"one row and a slow folded try", {right(1000)}, Folded{{3000, 600}, 2, 2, 600},
         FactLevel::RightButSlow, 3, 3, 600, 1000},
        {"three rows leave the folded tail out", {right(1000), right(1100), right(1200)},
         Folded{{-1, -1, -1}, 3, 0, -1}, FactLevel::Fluent, 6, 3, 1000, 1100},
        {"folded only, three quick", {}, Folded{{800, 900, 1000}, 12, 10, 250, kDay}, FactLevel::Fluent, 12, 10, 250,
         -1},
        {"folded only, two quick", {}, Folded{{800, 900}, 2, 2, 800}, FactLevel::RightButSlow, 2, 2, 800, -1},
        {"folded only, 20 days old", {}, Folded{{800, 900, 1000}, 3, 3, 800, 20 * kDay}, FactLevel::Fading, 3, 3, 800,
         -1},
        {"the quickest folded try is not the quickest ever", {right(300), right(700), right(500)},
         Folded{{900}, 1, 1, 900}, FactLevel::Fluent, 4, 4, 300, 500},
        {"other facts and impossible ones change nothing",
         {Butt{false, 1, 1, kDay, 8, 7}, Butt{false, 1, 1, kDay, 7, 9}, Butt{false, 1, 1, kDay, 0, 8},
          Butt{false, 1, 1, kDay, 13, 8}, Butt{false, 1, 1, kDay, 7, 13}, Butt{false, 1, 1, kDay, 7, -1}, right(1000)},
         {}, FactLevel::RightButSlow, 1, 1, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FactSummary s = sevenEights(recordOf(c.butts, c.folded));
        EXPECT_EQ(s.table, 7);
        EXPECT_EQ(s.factor, 8);
        EXPECT_STREQ(nameOf(s.level), nameOf(c.level));
        EXPECT_EQ(s.questions, c.questions);
        EXPECT_EQ(s.rightFirst, c.rightFirst);
        EXPECT_EQ(s.bestThinkMs, c.bestThinkMs);
        EXPECT_EQ(s.typicalThinkMs, c.typicalThinkMs);
    }
}

// When a fact was last asked: any of its rows, or its folded ones.
TEST(Mastery, LastAskedIsTheNewestOfTheRowsAndTheFoldedTotals) {
    // Zero stands for never asked.
    EXPECT_EQ(sevenEights(recordOf({})).lastAskedMs, 0);
    // The newest butt is neither the last one added nor a first try, so the time must come from
    // comparing all three rows.
    EXPECT_EQ(sevenEights(recordOf({right(900, 1, 5 * kDay), wrong(2, 3 * kDay), right(900, 1, 4 * kDay)})).lastAskedMs,
              kNow - 3 * kDay);
    Folded recent{{900}, 1, 1, 900, kDay};
    EXPECT_EQ(sevenEights(recordOf({right(900, 1, 5 * kDay)}, recent)).lastAskedMs, kNow - kDay);
    EXPECT_EQ(sevenEights(recordOf({}, recent)).lastAskedMs, kNow - kDay);
}

// The typical time is the middle one of the right first tries the rows hold.
TEST(Mastery, TypicalIsTheMedianOfTheRowsRightFirstTries) {
    struct Median {
        std::vector<Butt> butts;
        std::int32_t typical;
    };
    // An even number of times gives the mean of the middle two, rounded down: 1001 and 1002 give
    // 1001. Later tries stay out: with the 150 of the last case counted, the result would be 175
    // and not 200.
    const Median cases[] = {
        {{right(3000), right(1000), right(2000)}, 2000},
        {{right(5000), right(1000), right(4000), right(2000)}, 3000},
        {{right(1001), right(1002)}, 1001},
        {{wrong(), right(1500, 2)}, -1},
        {{right(100), wrong(), right(9000), right(200), right(150, 2)}, 200},
    };
    for (const Median& c : cases) EXPECT_EQ(sevenEights(recordOf(c.butts)).typicalThinkMs, c.typical);
}

TEST(Mastery, EveryFactHasItsOwnPlaceAndOnlyItsOwnRows) {
    // At most three rows for each of the 156 facts, far fewer than the record keeps, so nothing
    // folds here.
    std::vector<Butt> butts;
    // Fact k gets k mod 4 right answers: a different count for neighbours.
    for (std::int32_t t = 1; t <= 12; ++t)
        for (std::int32_t f = 0; f <= 12; ++f)
            for (int n = 0; n < Mastery::factIndex(t, f) % 4; ++n) butts.push_back({true, 100, 1, kDay, t, f});
    const auto all = Mastery::summarise(recordOf(butts), kNow);
    for (std::int32_t t = 1; t <= 12; ++t)
        for (std::int32_t f = 0; f <= 12; ++f) {
            const FactSummary& s = all[std::size_t(Mastery::factIndex(t, f))];
            SCOPED_TRACE(std::to_string(t) + " x " + std::to_string(f));
            EXPECT_EQ(s.table, t);
            EXPECT_EQ(s.factor, f);
            EXPECT_EQ(s.questions, Mastery::factIndex(t, f) % 4);
            // All answers are right and quick, so the number of them alone decides: one or two are
            // too few for fluent, three are enough.
            EXPECT_STREQ(nameOf(s.level), nameOf(s.questions == 0   ? FactLevel::NotSeen
                                                 : s.questions == 3 ? FactLevel::Fluent
                                                                    : FactLevel::RightButSlow));
        }
}

// The record keeps the newest 20,000 rows; what folds away still counts.
TEST(Mastery, RowsFoldedByTheRecordStillCountAndJudge) {
    // These come first so that they are the oldest rows and the first to fold.
    std::vector<Butt> butts{right(700), right(800), wrong()};
    // Enough rows of another fact to push 7 x 8's out of the kept ones.
    for (std::size_t i = 0; i < AnswerRecord::kKept; ++i) butts.push_back({true, 100, 1, kDay, 2, 2});
    const AnswerRecord record = recordOf(butts);
    // Without this the test could pass for the wrong reason. Had the rows stayed, the level and
    // counts would be the same and only the typical time would differ, at 750.
    ASSERT_EQ(record.folded().count({7, 8}), 1u);
    const FactSummary s = sevenEights(record);
    EXPECT_STREQ(nameOf(s.level), "learning");
    EXPECT_EQ(s.questions, 3);
    EXPECT_EQ(s.rightFirst, 2);
    EXPECT_EQ(s.bestThinkMs, 700);
    EXPECT_EQ(s.typicalThinkMs, -1) << "no right first try left among the rows";
}

// Rows the game could not have written are left out, whatever fact their
// numbers would land on if taken at face value.
TEST(Mastery, ImpossibleFactsAreLeftOut) {
    std::vector<Butt> butts;
    // The first pair is spelled out because the type of the bare ones after it is taken from
    // there. Three quick right answers each would make a real fact fluent, so a row that slipped
    // through would show.
    for (auto [t, f] : {std::pair{7, 13}, {7, -1}, {1, 13}, {0, 5}, {13, 0}, {-2, 3}, {12, 13}})
        for (int n = 0; n < 3; ++n) butts.push_back({true, 100, 1, kDay, t, f});
    AnswerRecord record = recordOf(butts);
    // Folded totals take another way into the summary than rows do, so an impossible table is
    // tried there too, again with tries quick enough for fluent.
    record.loadTotals({13, 2}, FactTotals{4, 4, 0, 100, kNow - kDay, {100, 100, 100}, 3});
    for (const FactSummary& s : Mastery::summarise(record, kNow)) {
        SCOPED_TRACE(std::to_string(s.table) + " x " + std::to_string(s.factor));
        EXPECT_STREQ(nameOf(s.level), "not seen");
        EXPECT_EQ(s.questions, 0);
        EXPECT_EQ(s.lastAskedMs, 0);
    }
}
