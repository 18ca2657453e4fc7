// Versions of the game's tables: a store of keys alone gets the answer
// record and keeps its keys as they were, a store of a newer game is played
// from memory and never touched, and record tables that are not the game's
// make the store a damaged one.
#include "LogRecorder.h"
#include "RecordRows.h"
#include "TestFiles.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

using ::testing::HasSubstr;
using testsupport::answerRow;
using testsupport::LogRecorder;
using testsupport::TempFolder;
using Rows = std::vector<AnswerRow>;

Rows rowsOf(const AnswerRecord& record) { return Rows(record.rows().begin(), record.rows().end()); }

const std::string kMark = "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) + ";";

// A store as the game before the record left it: the keys alone, the odd
// ones too.
const std::string kKeysAlone = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "INSERT INTO prefs VALUES('coins', 37), ('corr7', -2147483648), ('max', 2147483647),"
                               " ('line\nbreak', 5), ('k\xC3\xA9y', 0);";

// Every key exactly as the file spells it, and what kind of value it holds.
std::string keysInFile(const std::string& path) {
    return testsupport::queryText(
               path, "SELECT group_concat(hex(key) || ':' || quote(value) || ':' || typeof(value), ' ')"
                     " FROM (SELECT * FROM prefs ORDER BY key)")
        .value_or("(unreadable)");
}

// Moved-aside stores in the folder.
std::vector<std::string> badFilesIn(const TempFolder& folder) {
    std::vector<std::string> bad;
    for (const std::string& name : testsupport::namesIn(folder.path()))
        if (name.rfind("prefs.sqlite.bad-", 0) == 0) bad.push_back(folder.file(name));
    return bad;
}

class SqlitePrefsVersionTest : public ::testing::Test {
protected:
    // A store of this version with a few keys and rows, closed again.
    void makeCurrentStore() {
        LogRecorder quiet;
        auto opened = SqlitePrefs::open(path, quiet.log());
        ASSERT_TRUE(opened.savesToDisk) << quiet.dump();
        opened.store->setInt("coins", 37);
        opened.store->setInt("corrCount", 12);
        PrefsTransaction scope(*opened.store);
        for (int i = 0; i < 4; ++i) rows.push_back(opened.store->addAnswer(answerRow(i)));
    }

    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
    LogRecorder recorder;
    Rows rows;
};

struct OldStore {
    const char* label;
    std::string sql;
};

void PrintTo(const OldStore& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsKeysAlone : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<OldStore> {};

} // namespace

TEST_P(SqlitePrefsKeysAlone, OpensWithItsKeysAsTheyWereAnEmptyRecordAndTheNewTables) {
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    const std::string keys = keysInFile(path);
    ASSERT_EQ(testsupport::queryText(path, "PRAGMA user_version"), "0");
    {
        auto opened = SqlitePrefs::open(path, recorder.log());
        ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
        EXPECT_EQ(opened.notice, "");
        EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
        EXPECT_EQ(opened.store->getInt("coins"), 37);
        EXPECT_EQ(opened.store->getInt("corr7"), -2147483648);
        EXPECT_EQ(opened.store->getInt("line\nbreak"), 5);
        EXPECT_TRUE(opened.store->answers().empty());
        EXPECT_EQ(testsupport::queryText(path, "PRAGMA user_version"), "1") << "brought to this version at once";
        EXPECT_EQ(keysInFile(path), keys);
        rows.push_back(opened.store->addAnswer(answerRow(1)));
    }
    EXPECT_EQ(keysInFile(path), keys) << "every key byte for byte";
    LogRecorder again;
    auto opened = SqlitePrefs::open(path, again.log());
    ASSERT_TRUE(opened.savesToDisk) << again.dump();
    EXPECT_EQ(rowsOf(opened.store->answers()), rows);
    EXPECT_EQ(again.count(LogLevel::Warning), 0u) << again.dump();
    EXPECT_EQ(testsupport::queryText(path, "PRAGMA application_id"), std::to_string(SqlitePrefs::kApplicationId));
}

INSTANTIATE_TEST_SUITE_P(Stores, SqlitePrefsKeysAlone,
                         ::testing::Values(OldStore{"Marked", kMark + kKeysAlone},
                                           // From before the game wrote its id.
                                           OldStore{"Unmarked", kKeysAlone}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

// What a newer game may have made of the store.
struct NewerStore {
    const char* label;
    std::string sql;
    bool rowsReadable;
    SqlitePrefs::Location location;
};

void PrintTo(const NewerStore& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsNewer : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<NewerStore> {};

} // namespace

TEST_P(SqlitePrefsNewer, IsPlayedFromMemoryWithTheNoticeAndLeftUntouched) {
    makeCurrentStore();
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    const auto bytes = testsupport::readBytes(path);
    const auto names = testsupport::namesIn(folder.path());
    {
        auto opened = SqlitePrefs::open(path, recorder.log(), GetParam().location);
        ASSERT_NE(opened.store, nullptr) << opened.refusal;
        EXPECT_FALSE(opened.savesToDisk);
        EXPECT_THAT(opened.notice, HasSubstr("saved by a newer version of the game"));
        const auto warnings = recorder.lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
        EXPECT_THAT(warnings[0], HasSubstr(path));
        EXPECT_THAT(warnings[0], HasSubstr("leaves the file as it is"));
        PrefsStore& store = *opened.store;
        EXPECT_EQ(store.getInt("coins"), 37);
        EXPECT_EQ(rowsOf(store.answers()), GetParam().rowsReadable ? rows : Rows{});
        // A game played on it.
        store.setInt("coins", 40);
        {
            PrefsTransaction scope(store);
            store.setInt("corrCount", 13);
            store.addAnswer(answerRow(8));
        }
        store.addAnswer(answerRow(9));
        store.clearAnswers();
    }
    EXPECT_TRUE(testsupport::readBytes(path) == bytes) << "not migrated, not written";
    EXPECT_EQ(testsupport::namesIn(folder.path()), names) << "nothing moved aside, no journal made";

    LogRecorder look;
    const auto snapshot = SqlitePrefs::openReadOnly(path, look.log());
    ASSERT_NE(snapshot.values, nullptr) << snapshot.refusal;
    EXPECT_EQ(snapshot.values->getInt("coins"), 37);
    EXPECT_EQ(rowsOf(snapshot.values->answers()), GetParam().rowsReadable ? rows : Rows{});
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SqlitePrefsNewer,
    ::testing::Values(NewerStore{"OnlyItsVersion", "PRAGMA user_version=2;", true, SqlitePrefs::Location::Default},
                      NewerStore{"GivenOnTheCommandLine", "PRAGMA user_version=2;", true, SqlitePrefs::Location::Given},
                      NewerStore{"AColumnMore",
                                 "ALTER TABLE answers ADD COLUMN hint INTEGER NOT NULL DEFAULT 0; PRAGMA user_version=5;",
                                 true, SqlitePrefs::Location::Default},
                      NewerStore{"ItsRecordElsewhere",
                                 "ALTER TABLE answers RENAME TO answers_v2; DROP TABLE answer_totals;"
                                 " PRAGMA user_version=2;",
                                 false, SqlitePrefs::Location::Default}),
    [](const auto& info) { return std::string(info.param.label); });

namespace {

// A newer game killed in the middle of a commit: the file as the crash left
// it, and a journal that brings back the newer store it committed last.
struct NewerJournal {
    const char* label;
    // The version of the tables in the file as the crash left it.
    int leftAt;
};

void PrintTo(const NewerJournal& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsNewerJournal : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<NewerJournal> {};

} // namespace

TEST_P(SqlitePrefsNewerJournal, BringsBackTheNewerStoreWhichIsPlayedFromMemoryAndNotWritten) {
    makeCurrentStore();
    ASSERT_EQ(testsupport::runSql(path, "PRAGMA user_version=2;"), "");
    const std::string committed = testsupport::readBytes(path).value();
    ASSERT_EQ(testsupport::runSql(path, "UPDATE prefs SET value = 99 WHERE key = 'coins'; PRAGMA user_version=" +
                                            std::to_string(GetParam().leftAt) + ";"),
              "");
    const std::string journal = testsupport::journalRestoring(committed);
    testsupport::writeBytes(path + "-journal", journal);
    const auto crashed = testsupport::readBytes(path);
    const bool looksNewer = GetParam().leftAt > 1;
    {
        auto opened = SqlitePrefs::open(path, recorder.log());
        ASSERT_NE(opened.store, nullptr) << opened.refusal;
        EXPECT_FALSE(opened.savesToDisk);
        EXPECT_THAT(opened.notice, HasSubstr("newer version"));
        EXPECT_EQ(opened.store->getInt("coins"), 37) << "what the journal brings back";
        opened.store->setInt("coins", 40);
        opened.store->addAnswer(answerRow(7));
    }
    if (looksNewer) {
        // Never opened for writing: the journal is played back only into a
        // private copy, to read what it brings back.
        EXPECT_TRUE(testsupport::readBytes(path) == crashed);
        EXPECT_TRUE(testsupport::readBytes(path + "-journal") == journal);
    } else {
        // SQLite plays the journal back as it opens the file, as for any
        // store; after that nothing is written.
        EXPECT_TRUE(testsupport::readBytes(path) == committed);
        EXPECT_FALSE(testsupport::exists(path + "-journal"));
    }
    EXPECT_TRUE(badFilesIn(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Crashes, SqlitePrefsNewerJournal,
                         ::testing::Values(NewerJournal{"WhileTheFileLooksNewer", 2},
                                           NewerJournal{"WhileTheFileLooksOfThisVersion", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SqlitePrefsVersionTest, AFileANewerGameSavedWhileSuspendedIsPlayedFromMemoryAndLeftAsItIs) {
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
    auto* store = dynamic_cast<SqlitePrefs*>(opened.store.get());
    std::vector<std::string> notices;
    store->setNoticeListener([&notices](const std::string& notice) { notices.push_back(notice); });
    store->addAnswer(answerRow(1));
    store->suspend();
    ASSERT_EQ(testsupport::runSql(path, "PRAGMA user_version=2;"), "");
    const auto bytes = testsupport::readBytes(path);
    store->addAnswer(answerRow(2));
    EXPECT_FALSE(store->resume());
    EXPECT_EQ(store->answers().rows().size(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_THAT(notices[0], HasSubstr("newer version"));
    store->setNoticeListener(nullptr);
    opened.store.reset();
    EXPECT_TRUE(testsupport::readBytes(path) == bytes);
}

namespace {

// Record tables that are not the ones the game makes, in a store of ours.
struct DamagedRecord {
    const char* label;
    std::string sql;
    const char* said;
};

void PrintTo(const DamagedRecord& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsDamagedRecord : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<DamagedRecord> {};

} // namespace

TEST_P(SqlitePrefsDamagedRecord, IsMovedAsideAsItWasAndAFreshStoreTakesItsPlace) {
    makeCurrentStore();
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    const auto original = testsupport::readBytes(path);
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
    EXPECT_FALSE(opened.store->hasKey("coins"));
    EXPECT_TRUE(opened.store->answers().empty());
    const auto bad = badFilesIn(folder);
    ASSERT_EQ(bad.size(), 1u) << recorder.dump();
    EXPECT_TRUE(testsupport::readBytes(bad[0]) == original);
    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr(GetParam().said));
    EXPECT_THAT(warnings[0], HasSubstr(bad[0]));
    EXPECT_THAT(opened.notice, HasSubstr(bad[0]));
    opened.store->addAnswer(answerRow(3));
    EXPECT_EQ(testsupport::queryText(path, "PRAGMA user_version"), "1");
    EXPECT_EQ(testsupport::rowsInFile(path, "answers"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SqlitePrefsDamagedRecord,
    ::testing::Values(
        DamagedRecord{"RowsOfAnotherShape",
                      "DROP TABLE answers; CREATE TABLE answers(id INTEGER PRIMARY KEY, note TEXT);",
                      "its answers table is not the one the game makes"},
        DamagedRecord{"AColumnOfAnotherType",
                      "DROP TABLE answers; CREATE TABLE answers(id INTEGER PRIMARY KEY NOT NULL, wall_ms INTEGER NOT "
                      "NULL, game_ms INTEGER NOT NULL, table_no INTEGER NOT NULL, factor INTEGER NOT NULL, picked "
                      "INTEGER NOT NULL, right INTEGER NOT NULL, attempt INTEGER NOT NULL, raw_ms INTEGER NOT NULL, "
                      "think_ms TEXT NOT NULL);",
                      "its answers table is not the one the game makes"},
        DamagedRecord{"TotalsAView",
                      "DROP TABLE answer_totals; CREATE VIEW answer_totals AS SELECT * FROM answers;",
                      "its answer_totals table is not the one the game makes"},
        DamagedRecord{"TotalsMissing", "DROP TABLE answer_totals;", "its answer_totals table is missing"},
        // A store of keys alone may hold no record, but not one of another shape.
        DamagedRecord{"OfKeysAloneWithRowsOfAnotherShape",
                      "DROP TABLE answers; DROP TABLE answer_totals; CREATE TABLE answers(id INTEGER PRIMARY KEY);"
                      " PRAGMA user_version=0;",
                      "its answers table is not the one the game makes"},
        DamagedRecord{"AVersionNoGameWrites", "PRAGMA user_version=-3;", "version -3"}),
    [](const auto& info) { return std::string(info.param.label); });
