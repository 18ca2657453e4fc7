// Stored values the game never writes are mended at start, one warning each,
// and everything else is kept.
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/shared/StoredKeys.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game::StoredKeys;
using Values = std::map<std::string, std::int32_t>;
using ::testing::HasSubstr;

// The top of the 32-bit range. The rows keep "maxScore" at "currentLevel" + 5, so the highest
// level whose maximum still fits is kMax - 5.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A store that counts its commits and the writes made outside any scope.
class CountingStore final : public engine::PrefsStore {
public:
    bool hasKey(std::string_view key) const override { return values.hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return values.getInt(key); }
    // A write outside a scope is counted but still carried out, so a stray write shows up both in
    // the counter and in the stored values.
    void setInt(std::string_view key, std::int32_t value) override {
        if (!inTransaction()) ++writesOutsideAScope;
        values.setInt(key, value);
    }
    std::vector<std::string> keys() const override { return values.keys(); }
    // Public so that a test can fill and read the store directly; writes made this way pass by
    // setInt above and leave both counters at 0.
    engine::MemoryPrefs values;
    int commits = 0;
    int writesOutsideAScope = 0;

protected:
    // There is nothing to flush, as setInt has already put each value in memory; only the number
    // of commits matters here.
    void commitTransaction() override { ++commits; }
};

// Copies the whole store into a map, so one comparison also catches a key that was added or lost,
// not just a changed value.
Values everything(const engine::MemoryPrefs& prefs) {
    Values all;
    for (const std::string& key : prefs.keys()) all[key] = prefs.getInt(key);
    return all;
}

// One row of the table below: a store before the repair and what the repair must change in it. An
// empty `mended` means no change and no warning. The name becomes part of the test's name, so it
// must be unique and hold only letters and digits.
struct Mend {
    std::string name;
    Values stored;
    // Only the keys that change; every other key keeps its value.
    Values mended;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Mend.
// A failure then prints the row's name.
void PrintTo(const Mend& row, std::ostream* out) { *out << row.name; }

class StoredKeysRepair : public ::testing::TestWithParam<Mend> {};

} // namespace

TEST_P(StoredKeysRepair, MendsOnlyWhatTheGameNeverWritesWithOneWarningEach) {
    const Mend& row = GetParam();
    CountingStore store;
    // Filled through `values`, not through the store's own setInt, or these writes would count as
    // made outside a scope.
    for (const auto& [key, value] : row.stored) store.values.setInt(key, value);
    std::vector<std::string> warnings;
    // Only warnings are kept, so lines of other levels don't upset the count below. Each line is
    // copied, since a string_view doesn't own its text.
    engine::Log log([&warnings](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });

    StoredKeys::repair(store, log);

    // A key that is in neither map must still be absent afterwards: in MaximumMissing the points
    // are mended, yet no "maxScore" may appear.
    Values expected = row.stored;
    for (const auto& [key, value] : row.mended) expected[key] = value;
    EXPECT_EQ(everything(store.values), expected);
    // The count together with the search below ties one warning to each mended key; neither check
    // would do so alone.
    ASSERT_EQ(warnings.size(), row.mended.size()) << ::testing::PrintToString(warnings);
    for (const auto& [key, value] : row.mended) {
        bool named = false;
        // The closing quote is part of the search, so a warning about "corr12" can't pass for one
        // about "corr1".
        for (const std::string& w : warnings) named = named || w.find("\"" + key + "\" was") != std::string::npos;
        EXPECT_TRUE(named) << key << " in " << ::testing::PrintToString(warnings);
    }
    EXPECT_EQ(store.writesOutsideAScope, 0);
    // One commit is expected in every row, also where nothing needs mending.
    EXPECT_EQ(store.commits, 1);
}

namespace {

// A consistent store at level 0: the maximum is 0 + 5, and tables 1 to 12 have no questions asked
// and none right.
Values defaults() {
    Values v{{"coins", 20}, {"currentLevel", 0}, {"pointsCounter", 0}, {"maxScore", 5}};
    for (int t = 1; t <= 12; ++t) {
        v[StoredKeys::corr(t)] = 0;
        v[StoredKeys::totQues(t)] = 0;
    }
    return v;
}

// Takes `base` by value, so the caller's map stays as it was. A change replaces a key that is
// there and adds one that isn't, such as "corrCount".
Values with(Values base, const Values& changes) {
    for (const auto& [key, value] : changes) base[key] = value;
    return base;
}

} // namespace

// The rows pin down the order of mending as well as the limits. Level 2 with maximum 100 and 50
// points becomes maximum 2 + 5 = 7 first, then points 7 - 1 = 6. Likewise 3 right of -1 asked
// becomes 0 asked, then 0 right. A missing count of questions asked is taken as 0.
INSTANTIATE_TEST_SUITE_P(
    Stores, StoredKeysRepair,
    ::testing::Values(
        Mend{"FreshInstall", defaults(), {}},
        Mend{"NothingStoredYet", {}, {}},
        Mend{"AChildHalfWayThrough",
             with(defaults(), {{"coins", 3}, {"currentLevel", 4}, {"maxScore", 9}, {"pointsCounter", 8},
                               {"corr7", 5}, {"totQues7", 9}, {"corrCount", 40}}),
             {}},
        Mend{"NegativeCoins", with(defaults(), {{"coins", -5}}), {{"coins", 0}}},
        Mend{"NegativeCounts", with(defaults(), {{"corr3", -1}, {"totQues3", -2}, {"corrCount", -4}}),
             {{"corr3", 0}, {"totQues3", 0}, {"corrCount", 0}}},
        Mend{"NegativeLevel", with(defaults(), {{"currentLevel", -3}, {"maxScore", 2}}),
             {{"currentLevel", 0}, {"maxScore", 5}}},
        Mend{"NegativePoints", with(defaults(), {{"pointsCounter", -1}}), {{"pointsCounter", 0}}},
        Mend{"MaxScoreApartFromTheLevel", with(defaults(), {{"currentLevel", 3}}), {{"maxScore", 8}}},
        Mend{"LevelBarThatCouldNeverFill", with(defaults(), {{"pointsCounter", 670}}), {{"pointsCounter", 4}}},
        Mend{"PointsAtTheMaximum", with(defaults(), {{"pointsCounter", 5}}), {{"pointsCounter", 4}}},
        Mend{"PointsJudgedAgainstTheMendedMaximum",
             with(defaults(), {{"currentLevel", 2}, {"maxScore", 100}, {"pointsCounter", 50}}),
             {{"maxScore", 7}, {"pointsCounter", 6}}},
        Mend{"MoreRightThanAsked", with(defaults(), {{"corr12", 9}, {"totQues12", 4}}), {{"corr12", 4}}},
        Mend{"RightAnswersOfATableNeverAsked", {{"corr5", 3}}, {{"corr5", 0}}},
        Mend{"NegativeAskedBelowRight", with(defaults(), {{"corr2", 3}, {"totQues2", -1}}),
             {{"corr2", 0}, {"totQues2", 0}}},
        Mend{"LevelAtTheTopOfTheRange", with(defaults(), {{"currentLevel", kMax}, {"maxScore", kMax}}),
             {{"currentLevel", kMax - 5}}},
        Mend{"LevelAtTheTopWithPoints", {{"currentLevel", kMax}, {"maxScore", 5}, {"pointsCounter", kMax}},
             {{"currentLevel", kMax - 5}, {"maxScore", kMax}, {"pointsCounter", kMax - 1}}},
        // The game controller makes a missing "maxScore" 5 before reading it.
        Mend{"MaximumMissing", {{"currentLevel", 3}, {"pointsCounter", 6}}, {{"pointsCounter", 4}}},
        Mend{"PlaySettingsAsThePanelWritesThem",
             with(defaults(), {{"noRepeats", 1}, {"calmPlay", 1}, {"gameLength", 15}}), {}},
        Mend{"PlaySettingsOff", with(defaults(), {{"noRepeats", 0}, {"calmPlay", 0}, {"gameLength", 0}}), {}},
        Mend{"GameLengthsThePanelOffers", {{"gameLength", 10}}, {}},
        Mend{"TheLongestGameLength", {{"gameLength", 20}}, {}},
        Mend{"PlaySettingsThePanelNeverWrites",
             with(defaults(), {{"noRepeats", 2}, {"calmPlay", -1}, {"gameLength", 12}}),
             {{"noRepeats", 0}, {"calmPlay", 0}, {"gameLength", 0}}},
        Mend{"NegativeGameLength", {{"gameLength", -10}}, {{"gameLength", 0}}},
        Mend{"SoundAndTutorialKeepTheirOwnHandling",
             with(defaults(), {{"music", 5}, {"effect", -1}, {"tutorial", 7}}), {}}),
    [](const ::testing::TestParamInfo<Mend>& info) { return info.param.name; });

// The whole program mends before the first screen and says so once per key.
TEST(StoredKeysRepairAtStart, TheGameMendsTheStoreBeforeItsFirstScreen) {
    const testsupport::TempFolder folder("mj-repair");
    const std::string store = folder.file("prefs.sqlite");
    const std::vector<std::string> prefs{"--prefs", store};
    // Adds the same store path to each command line, so all three runs below work on one file.
    auto args = [&](std::vector<std::string> a) {
        a.insert(a.end(), prefs.begin(), prefs.end());
        return a;
    };
    // This run has to come first: it leaves behind the prefs table that the INSERT below writes to
    // without creating it.
    ASSERT_EQ(testsupport::runProgramProcess(MJ_PROGRAM_PATH, args({"--headless", "--frames", "1"})).status, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // Two of these values need mending: 670 points are beyond the maximum of 5, and the coins are
    // negative. The maximum itself fits level 0 and must draw no warning.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('pointsCounter', 670), ('maxScore', 5), ('coins', -3)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const auto run = testsupport::runProgramProcess(MJ_PROGRAM_PATH, args({"--headless", "--frames", "1"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("\"pointsCounter\" was 670"));
    EXPECT_THAT(run.err, HasSubstr("\"coins\" was -3"));
    // Counts every line of the error output, so a third message of any kind fails the test.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    // A new process reads the values back from the file, so they can't come from the memory of the
    // run before.
    const auto dump = testsupport::runProgramProcess(MJ_PROGRAM_PATH, args({"--dump-prefs"}));
    EXPECT_THAT(dump.out, HasSubstr("pointsCounter=4\n"));
    EXPECT_THAT(dump.out, HasSubstr("coins=0\n"));
}
