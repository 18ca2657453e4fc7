// The start-up repair of the answer record: rows the game never writes go,
// the rest stay, with one warning for the lot.
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/shared/AnswerRepair.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using engine::AnswerRow;
using game::AnswerRepair;
using Fault = game::AnswerRepair::Fault;

namespace {

constexpr std::int64_t kNow = 1'750'000'000'000;
// 86,400,000, which fits in 32 bits, as does the value one above it that the cases use.
constexpr std::int32_t kDayMs = 24 * 60 * 60 * 1000;

// 7 x 3, right at the first try, two seconds of which one and a half thinking.
AnswerRow goodRow() {
    // The base of the row cases: it breaks no rule, so any fault found after a change comes from
    // that change. The fields depend on each other: picked equals factor because right is true,
    // and thinkMs stays within rawMs.
    AnswerRow r;
    r.wallMs = kNow - 60'000;
    r.gameMs = 5000;
    r.table = 7;
    r.factor = 3;
    r.picked = 3;
    r.right = true;
    r.attempt = 1;
    r.rawMs = 2000;
    r.thinkMs = 1500;
    return r;
}

struct RowCase {
    // Becomes the end of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(AnswerRow&)> change;
    Fault fault;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name on failure instead
// of the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// Limits come in pairs, the last value allowed and the first refused, such as a raw time of one
// day and of one day plus 1 ms. Some cases change a second field to keep another rule out of the
// way: RawBelowZero sets the thinking time to -1 as well, so it isn't above the raw time.
// FactorThirteen breaks the range of both factor and picked and expects Fact, which fixes the
// order of those two checks.
const std::vector<RowCase>& rowCases() {
    static const std::vector<RowCase> cases = {
        {"Sound", [](AnswerRow&) {}, Fault::None},
        {"SoundWrong", [](AnswerRow& r) { r.right = false, r.picked = 12; }, Fault::None},
        {"SoundTimesZero", [](AnswerRow& r) { r.factor = 0, r.picked = 0; }, Fault::None},
        {"SoundTableOneFactorTwelve", [](AnswerRow& r) { r.table = 1, r.factor = 12, r.picked = 12; }, Fault::None},
        {"SoundTableTwelve", [](AnswerRow& r) { r.table = 12; }, Fault::None},
        {"SoundLaterTry", [](AnswerRow& r) { r.attempt = 6, r.thinkMs = 0; }, Fault::None},
        {"SoundNoTimeAtAll", [](AnswerRow& r) { r.rawMs = 0, r.thinkMs = 0, r.gameMs = 0; }, Fault::None},
        {"SoundAllThinking", [](AnswerRow& r) { r.thinkMs = r.rawMs; }, Fault::None},
        {"SoundADay", [](AnswerRow& r) { r.rawMs = kDayMs; }, Fault::None},
        {"SoundDatedAtTheSlack", [](AnswerRow& r) { r.wallMs = kNow + AnswerRepair::kFutureSlackMs; }, Fault::None},
        {"SoundLongAgo", [](AnswerRow& r) { r.wallMs = 0; }, Fault::None},
        {"TableZero", [](AnswerRow& r) { r.table = 0; }, Fault::Fact},
        {"TableThirteen", [](AnswerRow& r) { r.table = 13; }, Fault::Fact},
        {"FactorBelowZero", [](AnswerRow& r) { r.factor = -1; }, Fault::Fact},
        {"FactorThirteen", [](AnswerRow& r) { r.factor = 13, r.picked = 13; }, Fault::Fact},
        {"PickedBelowZero", [](AnswerRow& r) { r.picked = -1, r.right = false; }, Fault::Picked},
        {"PickedThirteen", [](AnswerRow& r) { r.picked = 13, r.right = false; }, Fault::Picked},
        {"AWrongBoxShowingZero", [](AnswerRow& r) { r.picked = 0, r.right = false; }, Fault::Picked},
        {"TryZero", [](AnswerRow& r) { r.attempt = 0; }, Fault::Attempt},
        {"TryBelowZero", [](AnswerRow& r) { r.attempt = -3; }, Fault::Attempt},
        {"RightButAnotherFactor", [](AnswerRow& r) { r.picked = 4; }, Fault::Judgement},
        {"WrongButTheFactor", [](AnswerRow& r) { r.right = false; }, Fault::Judgement},
        {"RawBelowZero", [](AnswerRow& r) { r.rawMs = -1, r.thinkMs = -1; }, Fault::NegativeTime},
        {"ThinkingBelowZero", [](AnswerRow& r) { r.thinkMs = -1; }, Fault::NegativeTime},
        {"GameTimeBelowZero", [](AnswerRow& r) { r.gameMs = -1; }, Fault::NegativeTime},
        {"ThinkingAboveRaw", [](AnswerRow& r) { r.thinkMs = r.rawMs + 1; }, Fault::ThinkAboveRaw},
        {"RawOverADay", [](AnswerRow& r) { r.rawMs = kDayMs + 1; }, Fault::RawTooLong},
        {"DatedPastTheSlack", [](AnswerRow& r) { r.wallMs = kNow + AnswerRepair::kFutureSlackMs + 1; }, Fault::Future},
        {"DatedYearsAhead", [](AnswerRow& r) { r.wallMs = kNow * 2; }, Fault::Future},
    };
    return cases;
}

class RowFault : public testing::TestWithParam<RowCase> {};

TEST_P(RowFault, IsTheFirstRuleTheRowBreaks) {
    AnswerRow row = goodRow();
    GetParam().change(row);
    // The current time is passed in, so the rules on future dates give the same result on whatever
    // day the test runs.
    EXPECT_EQ(AnswerRepair::faultOf(row, kNow), GetParam().fault);
}

// Names each test after its case, as in Rows/RowFault.IsTheFirstRuleTheRowBreaks/TableZero.
INSTANTIATE_TEST_SUITE_P(Rows, RowFault, testing::ValuesIn(rowCases()),
                         [](const testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

// A store that counts its commits and the record's changes outside them.
class CountingPrefs final : public engine::PrefsStore {
public:
    int commits = 0;
    int changesOutside = 0;
    // Settings are neither kept nor found, so each number reads as 0; only the answer record, held
    // by the base class, has contents.
    bool hasKey(std::string_view) const override { return false; }
    std::int32_t getInt(std::string_view) const override { return 0; }
    void setInt(std::string_view, std::int32_t) override {}
    std::vector<std::string> keys() const override { return {}; }

protected:
    void commitTransaction() override { ++commits; }
    void answersChanged() override { changesOutside += inTransaction() ? 0 : 1; }
};

struct Logged {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // The sink captures this, so a Logged must not be copied or moved: the copy's log would still
    // write into the first one's lines. The text is copied because a string_view doesn't own it.
    engine::Log log{[this](engine::LogLevel level, std::string_view m) { lines.push_back({level, std::string(m)}); }};
};

} // namespace

TEST(AnswerRepair, DropsEveryFaultyRowInOneCommitWithOneLine) {
    CountingPrefs store;
    std::vector<std::int64_t> keptIds;
    int faulty = 0;
    // Every case twice, the good among the bad.
    for (int round = 0; round < 2; ++round) {
        for (const RowCase& c : rowCases()) {
            AnswerRow row = goodRow();
            c.change(row);
            const AnswerRow kept = store.addAnswer(row);
            // The store gives each row its id on adding it. Ids tell apart rows that are otherwise
            // equal, as those of the two rounds are.
            if (c.fault == Fault::None) keptIds.push_back(kept.id);
            faulty += c.fault != Fault::None;
        }
    }
    // Adding the rows has already caused commits and changes outside a transaction, so both
    // counters are compared with their values here.
    const int commitsBefore = store.commits;
    const int outsideBefore = store.changesOutside;
    Logged logged;
    // 18 of the 29 cases are faulty and each was added twice, so 36 rows go and 22 stay.
    EXPECT_EQ(AnswerRepair::repair(store, logged.log, kNow), std::size_t(faulty));

    std::vector<std::int64_t> ids;
    for (const AnswerRow& r : store.answers().rows()) ids.push_back(r.id);
    EXPECT_EQ(ids, keptIds) << "the sound rows, in their order";
    EXPECT_EQ(store.commits, commitsBefore + 1);
    EXPECT_EQ(store.changesOutside, outsideBefore);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_EQ(logged.lines[0].first, engine::LogLevel::Warning);
    const std::string& line = logged.lines[0].second;
    EXPECT_NE(line.find(std::to_string(faulty) + " rows"), std::string::npos) << line;
    // Each kind is named with its count: two rows of each case.
    std::map<Fault, int> perKind;
    // Cases that share a fault add up: four cases give Fact, so the line must say 8 for it.
    for (const RowCase& c : rowCases())
        if (c.fault != Fault::None) perKind[c.fault] += 2;
    for (const auto& [fault, n] : perKind) {
        const std::string named = std::to_string(n) + " with " + std::string(AnswerRepair::describe(fault));
        EXPECT_NE(line.find(named), std::string::npos) << named << " in: " << line;
    }
}

TEST(AnswerRepair, LeavesASoundRecordAloneAndSaysNothing) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "no rows" : "sound rows");
        CountingPrefs store;
        if (!empty)
            for (const RowCase& c : rowCases()) {
                AnswerRow row = goodRow();
                c.change(row);
                if (c.fault == Fault::None) store.addAnswer(row);
            }
        // A copy, not a reference, since a reference to the live rows would be compared with
        // itself.
        const auto before = store.answers().rows();
        const int commits = store.commits;
        Logged logged;
        EXPECT_EQ(AnswerRepair::repair(store, logged.log, kNow), 0u);
        EXPECT_EQ(store.answers().rows(), before);
        EXPECT_EQ(store.commits, commits) << "nothing to commit";
        EXPECT_TRUE(logged.lines.empty());
    }
}

TEST(AnswerRepair, OneFaultyRowIsOneRow) {
    engine::MemoryPrefs store;
    AnswerRow bad = goodRow();
    bad.table = 40;
    store.addAnswer(bad);
    store.addAnswer(goodRow());
    Logged logged;
    AnswerRepair::repair(store, logged.log, kNow);
    ASSERT_EQ(logged.lines.size(), 1u);
    // Checked in full because a single row takes the singular, "1 row", where the larger repair
    // says "rows".
    EXPECT_EQ(logged.lines[0].second, "The answer record held 1 row the game never writes, now dropped: 1 with " +
                                          std::string(AnswerRepair::describe(Fault::Fact)) + ".");
    ASSERT_EQ(store.answers().rows().size(), 1u);
    EXPECT_EQ(store.answers().rows()[0].table, 7);
}

// ------------------------------------------------------------ the schedule's boxes

TEST(AnswerRepair, BoxesForNoFactOrNoBoxGoAndBoxesFromLaterGamesAreDatedToTheLast) {
    engine::MemoryPrefs store;
    // Game 4 is the last played: a box dated 4 stays as it is and one dated 5 is too late.
    store.setInt(game::StoredKeys::kGamesPlayed, 4);
    // Pairs a fact, as table and factor, with its box, as box number and game. An empty after
    // means the entry must be gone.
    struct Case {
        std::pair<int, int> fact;
        engine::FactBox box;
        std::optional<engine::FactBox> after;
    };
    const Case cases[] = {
        {{7, 8}, {1, 4}, engine::FactBox{1, 4}}, // sound, this game
        {{7, 0}, {5, 1}, engine::FactBox{5, 1}}, // learnt
        {{12, 12}, {4, 0}, engine::FactBox{4, 0}},
        {{0, 3}, {1, 1}, std::nullopt},  // no table 0
        {{13, 2}, {1, 1}, std::nullopt},
        {{3, 13}, {1, 1}, std::nullopt},
        {{3, -1}, {1, 1}, std::nullopt},
        {{6, 6}, {0, 1}, std::nullopt},  // below box 1
        {{6, 7}, {6, 1}, std::nullopt},  // past the learnt box
        {{9, 9}, {2, 5}, engine::FactBox{2, 4}}, // from a game not played yet
        {{9, 8}, {3, 900}, engine::FactBox{3, 4}},
    };
    for (const Case& c : cases) store.setFactBox(c.fact, c.box);
    Logged logged;
    // Six entries are dropped and two are redated, and both kinds count towards the result. A
    // redated entry keeps its box number: {3, 900} becomes {3, 4}.
    EXPECT_EQ(AnswerRepair::repairBoxes(store, logged.log), 8u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fact.first) + " x " + std::to_string(c.fact.second));
        const auto& boxes = store.answers().boxes();
        const auto at = boxes.find(c.fact);
        if (!c.after) {
            EXPECT_EQ(at, boxes.end());
        } else {
            // Must be an ASSERT: it leaves the test when the fact is missing, before the end
            // iterator is dereferenced below.
            ASSERT_NE(at, boxes.end());
            EXPECT_EQ(at->second, *c.after);
        }
    }
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_EQ(logged.lines[0].first, engine::LogLevel::Warning);
    EXPECT_EQ(logged.lines[0].second,
              "The practice schedule held 8 boxes the game never writes: 6 for no fact or outside boxes 1 to 5, now "
              "dropped; 2 dated after game 4, the last played, now dated to it.");

    // Sound now: nothing more to say.
    Logged again;
    // Run on the store just mended, so redating has to leave entries that pass the check; only the
    // log is new.
    EXPECT_EQ(AnswerRepair::repairBoxes(store, again.log), 0u);
    EXPECT_TRUE(again.lines.empty());
}

TEST(AnswerRepair, TheBoxesAreMendedInOneCommit) {
    CountingPrefs store;
    store.setFactBox({0, 1}, {1, 0});
    store.setFactBox({2, 1}, {1, 3}); // a store whose games read as 0
    store.setFactBox({2, 2}, {9, 0});
    const int commits = store.commits;
    const int outside = store.changesOutside;
    Logged logged;
    // Two drops, for table 0 and for box 9, and one redating: with no games played, the date 3
    // becomes 0.
    EXPECT_EQ(AnswerRepair::repairBoxes(store, logged.log), 3u);
    EXPECT_EQ(store.commits, commits + 1);
    EXPECT_EQ(store.changesOutside, outside);
    EXPECT_EQ(store.answers().boxes().size(), 1u);
    EXPECT_EQ(store.answers().boxes().at({2, 1}), (engine::FactBox{1, 0}));
}
