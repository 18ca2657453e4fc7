// What every PrefsStore promises, checked on each implementation.
#include "LogRecorder.h"
#include "RecordRows.h"
#include "tests/support/TempFolder.h"
#include "TestFiles.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

using namespace engine;

namespace {

using testsupport::LogRecorder;
using testsupport::TempFolder;

// One row of the parameter table: a name for the test output and a way to make a fresh store,
// which may use the folder or ignore it.
struct StoreMaker {
    std::string name;
    std::function<std::unique_ptr<PrefsStore>(const TempFolder&, Log&)> make;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const StoreMaker& row, std::ostream* out) { *out << row.name; }

// Each test below runs once for each store, with a new folder, log and store every time.
class PrefsStoreContract : public ::testing::TestWithParam<StoreMaker> {
protected:
    void SetUp() override {
        store = GetParam().make(folder, recorder.log());
        // A null store ends the test here: GoogleTest skips the body after a fatal failure in
        // SetUp, but TearDown still runs and prints any warnings logged on the way.
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override { EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump(); }

    // Members are destroyed in reverse, so the store goes first, while the log and the folder it
    // was given still exist.
    TempFolder folder;
    LogRecorder recorder;
    std::unique_ptr<PrefsStore> store;
};

} // namespace

TEST_P(PrefsStoreContract, MissingKeyReadsZeroAndIsAbsent) {
    store->setInt("present", 5);
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_EQ(store->getInt("absent"), 0);
    // The empty string is an ordinary key: absent until something is stored under it, as the key
    // listing test does.
    EXPECT_FALSE(store->hasKey(""));
}

TEST_P(PrefsStoreContract, ValuesRoundTripIncludingExtremes) {
    // The two limits catch a store that narrows values or loses the sign.
    const std::int32_t values[] = {0, 1, -1, 7, -7, 123456789, -987654321, std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    for (std::size_t i = 0; i < std::size(values); ++i) store->setInt("key" + std::to_string(i), values[i]);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::string key = "key" + std::to_string(i);
        EXPECT_TRUE(store->hasKey(key)) << key;
        EXPECT_EQ(store->getInt(key), values[i]) << key;
    }
}

TEST_P(PrefsStoreContract, ZeroIsStoredNotMissing) {
    // getInt gives 0 for a missing key as well, so only hasKey can tell the two apart.
    store->setInt("zero", 0);
    EXPECT_TRUE(store->hasKey("zero"));
}

TEST_P(PrefsStoreContract, LatestWriteWins) {
    store->setInt("best", 10);
    store->setInt("best", -4);
    store->setInt("best", 99);
    EXPECT_EQ(store->getInt("best"), 99);
}

TEST_P(PrefsStoreContract, KeysAreComparedExactly) {
    store->setInt("Level", 1);
    store->setInt("level", 2);
    EXPECT_EQ(store->getInt("Level"), 1);
    EXPECT_EQ(store->getInt("level"), 2);
    // Near misses by case, by a space at either end and by length, to catch a store that folds,
    // trims or matches prefixes.
    for (const char* near : {"LEVEL", "Level ", " Level", "Leve", "Levels"}) {
        EXPECT_FALSE(store->hasKey(near)) << '"' << near << '"';
        EXPECT_EQ(store->getInt(near), 0) << '"' << near << '"';
    }
}

TEST_P(PrefsStoreContract, WritesInsideATransactionReadBackAtOnceAndLastAfterIt) {
    {
        PrefsTransaction outer(*store);
        store->setInt("coins", 5);
        {
            PrefsTransaction inner(*store);
            // Reads the 5 written by the outer scope, which is still open, and stores 6.
            store->setInt("coins", store->getInt("coins") + 1);
            store->setInt("level", 2);
        }
        EXPECT_EQ(store->getInt("coins"), 6);
        store->setInt("points", 0);
    }
    EXPECT_EQ(store->getInt("coins"), 6);
    EXPECT_EQ(store->getInt("level"), 2);
    EXPECT_TRUE(store->hasKey("points"));
    store->setInt("coins", 7);
    EXPECT_EQ(store->getInt("coins"), 7);
}

TEST_P(PrefsStoreContract, ListsEveryKeyHeldInByteOrder) {
    EXPECT_TRUE(store->keys().empty());
    for (const char* key : {"b", "a", "B", "ab", "b", ""}) store->setInt(key, 1);
    // Bytes put "B" (66) before "a" (97), unlike a dictionary order, and "b", written twice, is
    // listed once.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"", "B", "a", "ab", "b"}));
}

// A copy holds what the store holds, keys and record alike, and from then on
// neither hears of the other's changes.
TEST_P(PrefsStoreContract, ACopyHoldsEveryKeyAndTheWholeRecordAndStaysApart) {
    store->setInt("coins", 12);
    store->setInt("zero", 0);
    store->setInt("low", std::numeric_limits<std::int32_t>::min());
    // Five rows go in and one comes out, so four are left for the counts further down.
    for (int n = 0; n < 5; ++n) store->addAnswer(testsupport::answerRow(n));
    // Ids with a gap, as a repair leaves them.
    store->removeAnswers({store->answers().rows()[1].id});
    store->setFactBox({7, 8}, FactBox{2, 14});
    store->setFactBox({12, 0}, FactBox{0, 3});
    MemoryPrefs copy = MemoryPrefs::copyOf(*store);
    EXPECT_EQ(copy.keys(), store->keys());
    for (const std::string& key : store->keys()) EXPECT_EQ(copy.getInt(key), store->getInt(key)) << key;
    EXPECT_TRUE(copy.hasKey("zero")) << "a stored 0 is copied, not left missing";
    EXPECT_EQ(copy.answers().rows(), store->answers().rows()) << "the rows with their own ids";
    EXPECT_EQ(copy.answers().boxes(), store->answers().boxes());

    // Changes the copy in several ways at once, then looks at the source: 12 coins, four rows and
    // two boxes must still be there.
    copy.setInt("coins", 13);
    copy.addAnswer(testsupport::answerRow(9));
    copy.removeFactBox({12, 0});
    copy.clearAnswers();
    EXPECT_EQ(store->getInt("coins"), 12);
    EXPECT_EQ(store->answers().rows().size(), 4u);
    EXPECT_EQ(store->answers().boxes().size(), 2u);
    store->setInt("new", 1);
    EXPECT_FALSE(copy.hasKey("new"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsStoreContract,
    ::testing::Values(
        StoreMaker{"Memory", [](const TempFolder&, Log&) -> std::unique_ptr<PrefsStore> {
                       return std::make_unique<MemoryPrefs>();
                   }},
        StoreMaker{"Sqlite",
                   [](const TempFolder& folder, Log& log) -> std::unique_ptr<PrefsStore> {
                       auto opened = SqlitePrefs::open(folder.file("prefs.sqlite"), log);
                       // When the file can't be used, open reports savesToDisk as false. Returning
                       // null then fails SetUp, so the tests can't pass on a store that isn't
                       // writing to the file.
                       return opened.savesToDisk ? std::move(opened.store) : nullptr;
                   }}),
    [](const ::testing::TestParamInfo<StoreMaker>& info) { return info.param.name; });

// What another reader of the file sees, scope by scope.
TEST(SqlitePrefsTransaction, CommitsOnceAtTheEndOfTheOutermostScope) {
    TempFolder folder;
    LogRecorder recorder;
    const std::string path = folder.file("prefs.sqlite");
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk);
    PrefsStore& store = *opened.store;
    // Queries the file by its path and not through the store, so it sees only what has been
    // committed.
    const auto onDisk = [&](const char* key) {
        return testsupport::queryText(path, std::string("SELECT value FROM prefs WHERE key = '") + key + "'")
            .value_or("missing");
    };
    store.setInt("coins", 1);
    {
        PrefsTransaction outer(store);
        store.setInt("coins", 2);
        {
            PrefsTransaction inner(store);
            store.setInt("level", 3);
        }
        // The file still has the 1 written before the scopes opened, although the store has been
        // given 2.
        EXPECT_EQ(onDisk("coins"), "1") << "an inner scope's end commits nothing";
        EXPECT_EQ(onDisk("level"), "missing");
    }
    // Both writes appear together, the one from the inner scope included, once outer is destroyed.
    EXPECT_EQ(onDisk("coins"), "2");
    EXPECT_EQ(onDisk("level"), "3");
    store.setInt("coins", 4);
    EXPECT_EQ(onDisk("coins"), "4") << "outside a scope every write commits at once";
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

// The totals that older rows were folded into come along, and so does the
// next id: a row added to the copy gets the id the source would give it.
TEST(MemoryPrefs, ACopyKeepsTheFoldedTotalsAndTheNextId) {
    MemoryPrefs source;
    FactTotals totals;
    totals.questions = 9;
    totals.rightFirst = 7;
    totals.bestThinkMs = 800;
    totals.tail = {900, -1, 1200};
    totals.tailCount = 3;
    // Sets folded totals directly, so the copy has something to carry over that can't be worked
    // out from its rows.
    source.loadAnswerTotals({7, 8}, totals);
    source.addAnswer(testsupport::answerRow(1));
    source.addAnswer(testsupport::answerRow(2));
    // Removes the newest row, so a copy that guessed its next id from the rows left could differ
    // from the source.
    source.removeAnswers({source.answers().rows().back().id});
    MemoryPrefs copy = MemoryPrefs::copyOf(source);
    EXPECT_EQ(copy.answers().folded(), source.answers().folded());
    EXPECT_EQ(copy.answers().rows(), source.answers().rows());
    // Adds the same row to both and compares the ids they give it.
    EXPECT_EQ(copy.addAnswer(testsupport::answerRow(3)).id, source.addAnswer(testsupport::answerRow(3)).id);
}

TEST(MemoryPrefs, ListsItsKeysInByteOrder) {
    MemoryPrefs prefs;
    for (const char* key : {"b", "a", "B", "ab", "b"}) prefs.setInt(key, 1);
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"B", "a", "ab", "b"}));
    // Five writes but four keys, since the second "b" replaces the first.
    EXPECT_EQ(prefs.size(), 4u);
}
