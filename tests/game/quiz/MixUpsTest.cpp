#include "game/quiz/MixUps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
// Failures name the mix-up rather than its bytes.
void PrintTo(const MixUp& m, std::ostream* out) {
    *out << m.table << " x " << m.factor << " as " << m.table << " x " << m.picked << ", " << m.count << " times, "
         << (m.kind == MixUpKind::NeighbourStep ? "neighbour" : "farther") << ", last at " << m.lastWallMs;
}
} // namespace game

using engine::AnswerRecord;
using engine::AnswerRow;
using game::MixUp;
using game::MixUpKind;
using game::MixUps;

namespace {

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;
constexpr std::int64_t kNow = 1'800'000'000'000;

constexpr MixUpKind kNear = MixUpKind::NeighbourStep;
constexpr MixUpKind kFar = MixUpKind::FartherStep;

// A butted box at table x factor showing table x picked, `ago` before kNow;
// right when it is the question's own product, as the game judges it.
struct Butt {
    std::int32_t table, factor, picked;
    std::int64_t ago = kDay;
    std::int32_t attempt = 1;
};

AnswerRecord recordOf(const std::vector<Butt>& butts) {
    AnswerRecord record;
    for (const Butt& b : butts) {
        AnswerRow row;
        row.wallMs = kNow - b.ago;
        row.table = b.table;
        row.factor = b.factor;
        row.picked = b.picked;
        row.right = b.picked == b.factor;
        row.attempt = b.attempt;
        record.add(row);
    }
    return record;
}

MixUp mixUp(std::int32_t table, std::int32_t factor, std::int32_t picked, std::int32_t count, MixUpKind kind,
            std::int64_t ago) {
    return {table, factor, picked, count, kind, kNow - ago};
}

} // namespace

// One step either way is a neighbour, at the table's ends too; anything
// farther, across the whole table, is not.
TEST(MixUps, ANeighbourIsOneStepEitherWay) {
    const struct {
        std::int32_t factor, picked;
        MixUpKind kind;
    } cases[] = {
        {8, 7, kNear}, {8, 9, kNear}, {0, 1, kNear},  {12, 11, kNear}, {1, 2, kNear}, {8, 6, kFar},
        {8, 10, kFar}, {0, 2, kFar},  {12, 10, kFar}, {0, 12, kFar},   {12, 1, kFar}, {1, 12, kFar},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MixUps::kindOf(c.factor, c.picked), c.kind) << c.factor << " taken for " << c.picked;
}

// A fact's wrong boxes, one entry a picked factor. Its right answers (first
// try or later), other facts' rows and rows that contradict themselves are
// never its mix-ups.
TEST(MixUps, AFactsWrongBoxesGroupByThePickedFactor) {
    const AnswerRecord record = recordOf({
        {7, 8, 7, 5 * kDay},
        {7, 8, 6, 4 * kDay},
        {7, 8, 7, 3 * kDay},
        {7, 8, 8, 3 * kDay, 2}, // the later right try of that question
        {7, 8, 8, 2 * kDay},
        {7, 8, 9, 2 * kDay},
        {7, 8, 7, kDay},
        {7, 9, 8, kDay},
        {8, 8, 7, kDay},
        {6, 8, 7, kDay},
    });
    const std::vector<MixUp> expected{mixUp(7, 8, 7, 3, kNear, kDay), mixUp(7, 8, 9, 1, kNear, 2 * kDay),
                                      mixUp(7, 8, 6, 1, kFar, 4 * kDay)};
    EXPECT_EQ(MixUps::ofFact(record, 7, 8), expected);
    EXPECT_EQ(MixUps::ofFact(record, 7, 9), std::vector<MixUp>{mixUp(7, 9, 8, 1, kNear, kDay)});
    EXPECT_TRUE(MixUps::ofFact(record, 9, 7).empty()) << "7 x 9 and 9 x 7 are told apart";

    // Rows the repair would drop: judged right on another box, or wrong on the right one.
    AnswerRecord odd = recordOf({{7, 8, 7}, {7, 8, 8}});
    AnswerRecord contradicting;
    for (AnswerRow row : odd.rows()) {
        row.right = !row.right;
        contradicting.add(row);
    }
    EXPECT_TRUE(MixUps::ofFact(contradicting, 7, 8).empty());
    EXPECT_TRUE(MixUps::mostFrequent(contradicting, kNow).empty());
}

// Only the kept rows say which box was butted: a record of folded totals
// alone has no mix-ups, however many wrong boxes it counts.
TEST(MixUps, FoldedTotalsHoldNone) {
    AnswerRecord record;
    engine::FactTotals totals;
    totals.questions = 40;
    totals.wrongButts = 25;
    totals.lastWallMs = kNow - kDay;
    record.loadTotals({7, 8}, totals);
    EXPECT_TRUE(MixUps::ofFact(record, 7, 8).empty());
    EXPECT_TRUE(MixUps::mostFrequent(record, kNow).empty());
}

// The ends of the table: 0 and 12 have one neighbour each.
TEST(MixUps, TheTablesEndsHaveOneNeighbour) {
    const AnswerRecord record = recordOf({{5, 0, 1}, {5, 0, 2}, {5, 0, 12}, {5, 12, 11}, {5, 12, 0, kDay, 2}});
    EXPECT_EQ(MixUps::ofFact(record, 5, 0),
              (std::vector<MixUp>{mixUp(5, 0, 1, 1, kNear, kDay), mixUp(5, 0, 2, 1, kFar, kDay),
                                  mixUp(5, 0, 12, 1, kFar, kDay)}));
    EXPECT_EQ(MixUps::ofFact(record, 5, 12),
              (std::vector<MixUp>{mixUp(5, 12, 0, 1, kFar, kDay), mixUp(5, 12, 11, 1, kNear, kDay)}));
}

// As frequent and as recent: the smaller picked factor first, then the
// smaller table and factor, so the list never shuffles between showings.
TEST(MixUps, TiesGoToTheMoreRecentThenTheSmallerFactors) {
    const AnswerRecord record = recordOf({
        {4, 5, 9, kDay},
        {4, 5, 2, kDay},
        {4, 5, 6, kDay + 1},
        {3, 5, 9, kDay},
        {3, 4, 9, kDay},
    });
    EXPECT_EQ(MixUps::ofFact(record, 4, 5),
              (std::vector<MixUp>{mixUp(4, 5, 2, 1, kFar, kDay), mixUp(4, 5, 9, 1, kFar, kDay),
                                  mixUp(4, 5, 6, 1, kNear, kDay + 1)}));
    EXPECT_EQ(
        MixUps::mostFrequent(record, kNow),
        (std::vector<MixUp>{mixUp(4, 5, 2, 1, kFar, kDay), mixUp(3, 4, 9, 1, kFar, kDay), mixUp(3, 5, 9, 1, kFar, kDay),
                            mixUp(4, 5, 9, 1, kFar, kDay), mixUp(4, 5, 6, 1, kNear, kDay + 1)}));
}

// The last 30 days, both ends in: a butt exactly 30 days ago counts, one a
// millisecond older does not, nor one stamped after now (a clock put back).
TEST(MixUps, TheMostFrequentComeFromTheLast30Days) {
    const std::int64_t kThirtyDays = 30 * kDay;
    const AnswerRecord record = recordOf({
        {7, 8, 7, kThirtyDays},
        {7, 8, 7, kThirtyDays + 1},
        {7, 8, 7, kThirtyDays + 1},
        {6, 6, 7, kThirtyDays + 1},
        {6, 6, 7, kThirtyDays + 1},
        {9, 3, 4, 0},
        {9, 3, 4, -1},
        {9, 3, 4, -1},
        {2, 2, 5, kMinute},
        {2, 2, 5, 2 * kMinute},
    });
    EXPECT_EQ(MixUps::mostFrequent(record, kNow),
              (std::vector<MixUp>{mixUp(2, 2, 5, 2, kFar, kMinute), mixUp(9, 3, 4, 1, kNear, 0),
                                  mixUp(7, 8, 7, 1, kNear, kThirtyDays)}));
    // The rows themselves, from every day, are the fact's.
    EXPECT_EQ(MixUps::ofFact(record, 7, 8), std::vector<MixUp>{mixUp(7, 8, 7, 3, kNear, kThirtyDays)});
    EXPECT_EQ(MixUps::mostFrequent(record, kNow, kMinute),
              (std::vector<MixUp>{mixUp(9, 3, 4, 1, kNear, 0), mixUp(2, 2, 5, 1, kFar, kMinute)}));
}

// Seven mix-ups, and the five most frequent of them, in order; fewer on request.
TEST(MixUps, TheMostFrequentAreFiveAtMost) {
    std::vector<Butt> butts;
    const struct {
        std::int32_t table, factor, picked, count;
    } seeded[] = {{3, 4, 5, 2}, {7, 8, 7, 6}, {12, 12, 1, 1}, {6, 7, 8, 5}, {8, 0, 3, 3}, {9, 9, 8, 4}, {2, 5, 4, 1}};
    for (const auto& s : seeded)
        for (int i = 0; i < s.count; ++i) butts.push_back({s.table, s.factor, s.picked, kDay + i});
    const AnswerRecord record = recordOf(butts);
    const std::vector<MixUp> top = MixUps::mostFrequent(record, kNow);
    const std::vector<MixUp> expected{mixUp(7, 8, 7, 6, kNear, kDay), mixUp(6, 7, 8, 5, kNear, kDay),
                                      mixUp(9, 9, 8, 4, kNear, kDay), mixUp(8, 0, 3, 3, kFar, kDay),
                                      mixUp(3, 4, 5, 2, kNear, kDay)};
    EXPECT_EQ(top, expected);
    EXPECT_EQ(MixUps::mostFrequent(record, kNow, MixUps::kRecentMs, 2),
              std::vector<MixUp>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(MixUps::mostFrequent(record, kNow, MixUps::kRecentMs, 10).size(), 7u);
}

TEST(MixUps, TheirTextSaysHowOften) {
    EXPECT_EQ(MixUps::timesText(1), "once");
    EXPECT_EQ(MixUps::timesText(2), "twice");
    EXPECT_EQ(MixUps::timesText(3), "3 times");
    EXPECT_EQ(MixUps::timesText(12), "12 times");
    EXPECT_EQ(MixUps::kindText(kNear), "one step off");
    EXPECT_EQ(MixUps::kindText(kFar), "farther off");

    const AnswerRecord record = recordOf({{7, 8, 7}, {7, 8, 6}, {7, 8, 7}, {7, 8, 12}, {7, 8, 6}, {7, 8, 7}});
    EXPECT_EQ(MixUps::describe(7, 8, MixUps::ofFact(record, 7, 8)),
              "7 × 8: picked 7 × 7 = 49 (3 times), 7 × 6 = 42 (twice), 7 × 12 = 84 (once)");
    EXPECT_EQ(MixUps::describe(12, 0, {mixUp(12, 0, 11, 1, kFar, 0)}), "12 × 0: picked 12 × 11 = 132 (once)");
    EXPECT_EQ(MixUps::describe(7, 8, {}), "") << "nothing to say of a fact never mixed up";
}
