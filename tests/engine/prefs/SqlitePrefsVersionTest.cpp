// Versions of the game's tables: a store of keys alone gets the answer
// record, one of the record without the facts' boxes gets their table, each
// keeping what it held as it was; a store of a newer game is played from
// memory and never touched, and record tables that are not the game's make
// the store a damaged one.
#include "LogRecorder.h"
#include "RecordRows.h"
#include "TestFiles.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
using Boxes = std::map<AnswerRecord::Fact, FactBox>;

// Copies the record's rows into a plain vector, so a test can compare them with a list it wrote
// out or with an empty one, whatever container the record keeps them in.
Rows rowsOf(const AnswerRecord& record) { return Rows(record.rows().begin(), record.rows().end()); }

// The scripts below are glued together from this string while the file's constants are
// initialised, which happens in the order they are written. It has to stay above kVersion1, or
// that script would be built from a string not yet made.
const std::string kMark = "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) + ";";

// A store as the game before the record left it: the keys alone, the odd
// ones too.
const std::string kKeysAlone = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "INSERT INTO prefs VALUES('coins', 37), ('corr7', -2147483648), ('max', 2147483647),"
                               " ('line\nbreak', 5), ('k\xC3\xA9y', 0);";

// A store as the game of version 1 left it: the keys and the answer record
// without the facts' boxes, a row and a total in it.
const std::string kVersion1 =
    kMark + kKeysAlone +
    "CREATE TABLE answers(id INTEGER PRIMARY KEY NOT NULL, wall_ms INTEGER NOT NULL, game_ms INTEGER NOT NULL,"
    " table_no INTEGER NOT NULL, factor INTEGER NOT NULL, picked INTEGER NOT NULL, right INTEGER NOT NULL,"
    " attempt INTEGER NOT NULL, raw_ms INTEGER NOT NULL, think_ms INTEGER NOT NULL);"
    "CREATE TABLE answer_totals(table_no INTEGER NOT NULL, factor INTEGER NOT NULL, questions INTEGER NOT NULL,"
    " right_first INTEGER NOT NULL, wrong_butts INTEGER NOT NULL, best_think_ms INTEGER NOT NULL,"
    " last_wall_ms INTEGER NOT NULL, tail1 INTEGER NOT NULL, tail2 INTEGER NOT NULL, tail3 INTEGER NOT NULL,"
    " tail_count INTEGER NOT NULL, PRIMARY KEY(table_no, factor)) WITHOUT ROWID;"
    "INSERT INTO answers VALUES(5, 9223372036854775807, -1, 7, 8, 8, 1, 1, 2140, 1310);"
    "INSERT INTO answer_totals VALUES(3, 4, 2, 1, 1, 900, 1700000000000, 900, -1, -1, 2);"
    "PRAGMA user_version=1;";

// Every row of the record's tables exactly as the file holds it.
std::string recordBytesInFile(const std::string& path) {
    // quote() writes each value as an SQL literal, so the number 7 and the text '7' come out
    // differently. The fields run together without separators: the row in kVersion1 reads
    // 59223372036854775807-17881121401310. That is enough to compare before with after, not to
    // read fields back. group_concat gives NULL for an empty table, which coalesce turns into
    // nothing, so two empty tables give "/". If a table does not exist the query cannot run, and
    // the fallback text is returned.
    return testsupport::queryText(
               path, "SELECT coalesce((SELECT group_concat(quote(id) || quote(wall_ms) || quote(game_ms) ||"
                     " quote(table_no) || quote(factor) || quote(picked) || quote(right) || quote(attempt) ||"
                     " quote(raw_ms) || quote(think_ms), ' ') FROM answers), '') || '/' ||"
                     " coalesce((SELECT group_concat(quote(table_no) || quote(factor) || quote(questions) ||"
                     " quote(right_first) || quote(wrong_butts) || quote(best_think_ms) || quote(last_wall_ms) ||"
                     " quote(tail1) || quote(tail2) || quote(tail3) || quote(tail_count), ' ') FROM answer_totals), '')")
        .value_or("(no record)");
}

// Every key exactly as the file spells it, and what kind of value it holds.
std::string keysInFile(const std::string& path) {
    // hex() shows the key's bytes, so a line break or an accented letter cannot be altered
    // unnoticed: 'max' reads 6D6178:2147483647:integer. The inner ORDER BY gives the rows a steady
    // order, so that two readings can be compared as strings.
    return testsupport::queryText(
               path, "SELECT group_concat(hex(key) || ':' || quote(value) || ':' || typeof(value), ' ')"
                     " FROM (SELECT * FROM prefs ORDER BY key)")
        .value_or("(unreadable)");
}

// Moved-aside stores in the folder.
std::vector<std::string> badFilesIn(const TempFolder& folder) {
    // Gives full paths, not bare names, so a test can read the files and look for the same paths
    // in warnings and notices.
    std::vector<std::string> bad;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    for (const std::string& name : testsupport::namesIn(folder.path()))
        if (name.rfind("prefs.sqlite.bad-", 0) == 0) bad.push_back(folder.file(name));
    return bad;
}

// googletest builds a new fixture for each test, so every case has a folder of its own. rows and
// boxes stay empty until makeCurrentStore() fills them, after which they are what later reads are
// compared with.
class SqlitePrefsVersionTest : public ::testing::Test {
protected:
    // A store of this version with a few keys and rows, closed again.
    void makeCurrentStore() {
        // Logs to a recorder of its own, so the warnings a test counts in the member recorder come
        // only from the opening it examines. ASSERT_TRUE returns from the function with no value,
        // which is why this has to be void.
        LogRecorder quiet;
        auto opened = SqlitePrefs::open(path, quiet.log());
        ASSERT_TRUE(opened.savesToDisk) << quiet.dump();
        opened.store->setInt("coins", 37);
        opened.store->setInt("corrCount", 12);
        // Declared after opened and so destroyed before it: the transaction ends while the store
        // is still there, and only then is the file closed.
        PrefsTransaction scope(*opened.store);
        // Keeps what addAnswer() returns and not what was passed in, so later comparisons are with
        // the rows as the store took them.
        for (int i = 0; i < 4; ++i) rows.push_back(opened.store->addAnswer(answerRow(i)));
        // The second box is all zeros on purpose: it must still be read back as an entry of the
        // map, not be taken for a fact without a box.
        boxes = {{{7, 8}, FactBox{2, 14}}, {{12, 0}, FactBox{0, 0}}};
        for (const auto& [fact, box] : boxes) opened.store->setFactBox(fact, box);
    }

    // Declared first because path is built from it. Members are destroyed in reverse, so the
    // folder also outlives the others.
    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
    LogRecorder recorder;
    Rows rows;
    Boxes boxes;
};

// One case of an older store: the script that makes it and what must be found after opening it.
struct OldStore {
    const char* label;
    std::string sql;
    const char* version;
    // What its record holds, as read.
    Rows rows;
    // How many folded totals the opened record must have: none for keys alone, one for the single
    // answer_totals row in kVersion1.
    std::size_t totals;
};

// googletest finds this overload through the type's namespace and prints the label when a case
// fails, in place of the struct's contents. The other parameter types have one for the same
// reason.
void PrintTo(const OldStore& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsKeysAlone : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<OldStore> {};

} // namespace

// Takes the keys and the record as text before the store is opened, compares them while it is open
// and looks at the keys again after it closes. A second opening then shows that the upgraded file
// reads as an ordinary store of this version.
TEST_P(SqlitePrefsKeysAlone, OpensWithWhatItHeldAsItWasAndTheNewTables) {
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    const std::string keys = keysInFile(path);
    const std::string record = recordBytesInFile(path);
    // Makes sure the script really left the version this case is about, before anything can
    // upgrade it.
    ASSERT_EQ(testsupport::queryText(path, "PRAGMA user_version"), GetParam().version);
    const Boxes set{{{7, 8}, FactBox{2, 14}}};
    {
        auto opened = SqlitePrefs::open(path, recorder.log());
        ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
        EXPECT_EQ(opened.notice, "");
        EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
        EXPECT_EQ(opened.store->getInt("coins"), 37);
        // The smallest 32-bit int, to show that the edge of the range survives the upgrade. The
        // key 'max' holds the other edge and is covered by the comparison of keysInFile().
        EXPECT_EQ(opened.store->getInt("corr7"), -2147483648);
        EXPECT_EQ(opened.store->getInt("line\nbreak"), 5);
        EXPECT_EQ(rowsOf(opened.store->answers()), GetParam().rows);
        EXPECT_EQ(opened.store->answers().folded().size(), GetParam().totals);
        EXPECT_TRUE(opened.store->answers().boxes().empty());
        // Read from the file while the store is open and before the test writes anything, so an
        // upgrade put off until the first write or until closing would fail here.
        EXPECT_EQ(testsupport::queryText(path, "PRAGMA user_version"), "2") << "brought to this version at once";
        EXPECT_EQ(testsupport::rowsInFile(path, "fact_boxes"), 0);
        EXPECT_EQ(keysInFile(path), keys);
        // A store of keys alone had no record to keep.
        EXPECT_EQ(recordBytesInFile(path), GetParam().version == std::string("0") ? "/" : record);
        // The one write of this test goes to the table the upgrade added, so the second opening
        // has something to find there. set is const, hence at() and not the index operator.
        opened.store->setFactBox({7, 8}, set.at({7, 8}));
    }
    EXPECT_EQ(keysInFile(path), keys) << "every key byte for byte";
    LogRecorder again;
    auto opened = SqlitePrefs::open(path, again.log());
    ASSERT_TRUE(opened.savesToDisk) << again.dump();
    EXPECT_EQ(rowsOf(opened.store->answers()), GetParam().rows);
    EXPECT_EQ(opened.store->answers().boxes(), set);
    EXPECT_EQ(again.count(LogLevel::Warning), 0u) << again.dump();
    // The "Unmarked" script never sets an id, so for that case this shows that the game has put
    // its own into the file.
    EXPECT_EQ(testsupport::queryText(path, "PRAGMA application_id"), std::to_string(SqlitePrefs::kApplicationId));
}

// The expected row repeats the INSERT in kVersion1 field by field, with right 1 read as true. Its
// wall time is the largest 64-bit number and its game time is negative, so a narrowing or a range
// check on the way would show. The labels become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, SqlitePrefsKeysAlone,
    ::testing::Values(OldStore{"Marked", kMark + kKeysAlone, "0", {}, 0},
                      // From before the game wrote its id.
                      OldStore{"Unmarked", kKeysAlone, "0", {}, 0},
                      OldStore{"OfTheRecordWithoutBoxes", kVersion1, "1",
                               {AnswerRow{5, 9223372036854775807, -1, 7, 8, 8, true, 1, 2140, 1310}}, 1}),
    [](const auto& info) { return std::string(info.param.label); });

namespace {

// What a newer game may have made of the store.
struct NewerStore {
    const char* label;
    std::string sql;
    // False when the script takes the answer tables away: the record must then come up without
    // rows, while keys and boxes are still read.
    bool rowsReadable;
    SqlitePrefs::Location location;
    // Last and with a default, so that only the case without readable boxes has to name it.
    bool boxesReadable = true;
};

void PrintTo(const NewerStore& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsNewer : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<NewerStore> {};

} // namespace

TEST_P(SqlitePrefsNewer, IsPlayedFromMemoryWithTheNoticeAndLeftUntouched) {
    makeCurrentStore();
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    // Taken after the script, which changes the file itself. From here on neither the bytes nor
    // the list of names may change.
    const auto bytes = testsupport::readBytes(path);
    const auto names = testsupport::namesIn(folder.path());
    {
        auto opened = SqlitePrefs::open(path, recorder.log(), GetParam().location);
        ASSERT_NE(opened.store, nullptr) << opened.refusal;
        EXPECT_FALSE(opened.savesToDisk);
        EXPECT_THAT(opened.notice, HasSubstr("saved by a newer version of the game"));
        const auto warnings = recorder.lines(LogLevel::Warning);
        // One warning for the whole file, also when some of its tables cannot be read.
        ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
        EXPECT_THAT(warnings[0], HasSubstr(path));
        EXPECT_THAT(warnings[0], HasSubstr("leaves the file as it is"));
        PrefsStore& store = *opened.store;
        EXPECT_EQ(store.getInt("coins"), 37);
        EXPECT_EQ(rowsOf(store.answers()), GetParam().rowsReadable ? rows : Rows{});
        EXPECT_EQ(store.answers().boxes(), GetParam().boxesReadable ? boxes : Boxes{});
        // A game played on it.
        store.setInt("coins", 40);
        {
            PrefsTransaction scope(store);
            store.setInt("corrCount", 13);
            store.addAnswer(answerRow(8));
            store.setFactBox({7, 8}, FactBox{3, 20});
        }
        // The writes cover both ways in, inside a transaction and outside one, and removing as
        // well as adding. Each must work on the copy in memory without reaching the file.
        store.removeFactBox({12, 0});
        store.addAnswer(answerRow(9));
        store.clearAnswers();
    }
    // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole
    // databases. The block above has closed the store, so a write made on closing would show too.
    EXPECT_TRUE(testsupport::readBytes(path) == bytes) << "not migrated, not written";
    EXPECT_EQ(testsupport::namesIn(folder.path()), names) << "nothing moved aside, no journal made";

    LogRecorder look;
    const auto snapshot = SqlitePrefs::openReadOnly(path, look.log());
    ASSERT_NE(snapshot.values, nullptr) << snapshot.refusal;
    // Still 37 and not the 40 set during play: the read-only way in sees the file, not what was
    // played in memory. It must cope with the same missing tables as open() does.
    EXPECT_EQ(snapshot.values->getInt("coins"), 37);
    EXPECT_EQ(rowsOf(snapshot.values->answers()), GetParam().rowsReadable ? rows : Rows{});
    EXPECT_EQ(snapshot.values->answers().boxes(), GetParam().boxesReadable ? boxes : Boxes{});
}

// The version decides how an unknown shape is taken. "AColumnMore" adds the column due to
// fact_boxes under version 5 and is read without it; "BoxesWithAColumnMore" further down adds the
// same column under version 2 and counts as damaged.
INSTANTIATE_TEST_SUITE_P(
    Stores, SqlitePrefsNewer,
    ::testing::Values(NewerStore{"OnlyItsVersion", "PRAGMA user_version=3;", true, SqlitePrefs::Location::Default},
                      NewerStore{"GivenOnTheCommandLine", "PRAGMA user_version=3;", true, SqlitePrefs::Location::Given},
                      NewerStore{"AColumnMore",
                                 "ALTER TABLE answers ADD COLUMN hint INTEGER NOT NULL DEFAULT 0;"
                                 " ALTER TABLE fact_boxes ADD COLUMN due INTEGER NOT NULL DEFAULT 0;"
                                 " PRAGMA user_version=5;",
                                 true, SqlitePrefs::Location::Default},
                      // The boxes are read even without the rows beside them.
                      NewerStore{"ItsRecordElsewhere",
                                 "ALTER TABLE answers RENAME TO answers_v2; DROP TABLE answer_totals;"
                                 " PRAGMA user_version=3;",
                                 false, SqlitePrefs::Location::Default},
                      NewerStore{"ItsBoxesElsewhere", "DROP TABLE fact_boxes; PRAGMA user_version=3;", true,
                                 SqlitePrefs::Location::Default, false}),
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

// Builds the crash by hand: the newer store as committed, then the same file changed as if by an
// unfinished commit, then a journal leading back to the first. The order of these steps matters.
TEST_P(SqlitePrefsNewerJournal, BringsBackTheNewerStoreWhichIsPlayedFromMemoryAndNotWritten) {
    makeCurrentStore();
    ASSERT_EQ(testsupport::runSql(path, "PRAGMA user_version=3;"), "");
    const std::string committed = testsupport::readBytes(path).value();
    // The 99 stands for the unfinished commit. A store that later reads 99 has ignored the
    // journal; 37 means it was played back.
    ASSERT_EQ(testsupport::runSql(path, "UPDATE prefs SET value = 99 WHERE key = 'coins'; PRAGMA user_version=" +
                                            std::to_string(GetParam().leftAt) + ";"),
              "");
    const std::string journal = testsupport::journalRestoring(committed);
    // SQLite looks for the journal under exactly this name beside the database. It has to be
    // written after the last runSql(), since that connection would find the journal, play it back
    // and remove it before the test begins.
    testsupport::writeBytes(path + "-journal", journal);
    const auto crashed = testsupport::readBytes(path);
    // This version writes 2, so a file left at 3 shows itself as newer before any playback, and
    // one left at 2 only afterwards.
    const bool looksNewer = GetParam().leftAt > 2;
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
        // SQLite removes a journal once it has been played back, so finding it whole shows that no
        // one recovered the file in place.
        EXPECT_TRUE(testsupport::readBytes(path + "-journal") == journal);
    } else {
        // SQLite plays the journal back as it opens the file, as for any
        // store; after that nothing is written.
        EXPECT_TRUE(testsupport::readBytes(path) == committed);
        // The file said version 2 until the playback turned it back into version 3. The version
        // therefore has to be looked at again after SQLite has opened the file; relying on the
        // first look would let the game write to a newer store.
        EXPECT_FALSE(testsupport::exists(path + "-journal"));
    }
    // An unfinished commit is not damage in either case, so nothing may be moved aside.
    EXPECT_TRUE(badFilesIn(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Crashes, SqlitePrefsNewerJournal,
                         ::testing::Values(NewerJournal{"WhileTheFileLooksNewer", 3},
                                           NewerJournal{"WhileTheFileLooksOfThisVersion", 2}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SqlitePrefsVersionTest, AFileANewerGameSavedWhileSuspendedIsPlayedFromMemoryAndLeftAsItIs) {
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
    // open() hands out the store through its base class, and the listener, suspend() and resume()
    // are called here on SqlitePrefs itself.
    auto* store = dynamic_cast<SqlitePrefs*>(opened.store.get());
    std::vector<std::string> notices;
    store->setNoticeListener([&notices](const std::string& notice) { notices.push_back(notice); });
    store->addAnswer(answerRow(1));
    store->suspend();
    ASSERT_EQ(testsupport::runSql(path, "PRAGMA user_version=3;"), "");
    // Taken after the version was raised, so the comparison at the end covers the answer added
    // while suspended, the resume and the closing.
    const auto bytes = testsupport::readBytes(path);
    store->addAnswer(answerRow(2));
    // False tells the caller that the store no longer saves to the file. The answers must survive
    // the change all the same: the one from before suspend() and the one added during it make two.
    EXPECT_FALSE(store->resume());
    EXPECT_EQ(store->answers().rows().size(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_THAT(notices[0], HasSubstr("newer version"));
    // The listener holds a reference to the local notices, so it is taken off before the store
    // closes.
    store->setNoticeListener(nullptr);
    // Closes the store before the bytes are compared, so that anything written on closing would be
    // seen.
    opened.store.reset();
    EXPECT_TRUE(testsupport::readBytes(path) == bytes);
}

namespace {

// Record tables that are not the ones the game makes, in a store of ours.
struct DamagedRecord {
    const char* label;
    std::string sql;
    // The part of the warning that must name the reason, so a case cannot pass by being rejected
    // for some other fault.
    const char* said;
};

void PrintTo(const DamagedRecord& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsDamagedRecord : public SqlitePrefsVersionTest, public ::testing::WithParamInterface<DamagedRecord> {};

} // namespace

TEST_P(SqlitePrefsDamagedRecord, IsMovedAsideAsItWasAndAFreshStoreTakesItsPlace) {
    makeCurrentStore();
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    // The damaged file as it stands before opening. The file moved aside must equal it byte for
    // byte, so no upgrade or repair may be tried on it first.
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
    // The log and the player's notice must both name the file, so that the old store can be found
    // again.
    EXPECT_THAT(warnings[0], HasSubstr(bad[0]));
    EXPECT_THAT(opened.notice, HasSubstr(bad[0]));
    opened.store->addAnswer(answerRow(3));
    opened.store->setFactBox({3, 4}, FactBox{1, 2});
    EXPECT_EQ(testsupport::queryText(path, "PRAGMA user_version"), "2");
    // One row and not five: the four from makeCurrentStore() went away with the old file. The
    // count is read while the store is open, so the fresh tables are there and the answer has
    // reached the disk.
    EXPECT_EQ(testsupport::rowsInFile(path, "answers"), 1);
    EXPECT_EQ(testsupport::rowsInFile(path, "fact_boxes"), 1);
}

// Scripts that set no user_version keep the 2 from makeCurrentStore(), and under 2 every record
// table must be there. That is why "BoxesMissing" is damaged while kVersion1, which has no such
// table either, is upgraded. The views show that a readable name is not enough: it must belong to
// a real table. "AColumnOfAnotherType" keeps all the column names and declares only think_ms
// differently.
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
        DamagedRecord{"AVersionNoGameWrites", "PRAGMA user_version=-3;", "version -3"},
        DamagedRecord{"BoxesMissing", "DROP TABLE fact_boxes;", "its fact_boxes table is missing"},
        DamagedRecord{"BoxesWithoutTheirGame",
                      "DROP TABLE fact_boxes; CREATE TABLE fact_boxes(table_no INTEGER NOT NULL, factor INTEGER NOT"
                      " NULL, box INTEGER NOT NULL, PRIMARY KEY(table_no, factor)) WITHOUT ROWID;",
                      "its fact_boxes table is not the one the game makes"},
        DamagedRecord{"BoxesWithAColumnMore",
                      "ALTER TABLE fact_boxes ADD COLUMN due INTEGER NOT NULL DEFAULT 0;",
                      "its fact_boxes table is not the one the game makes"},
        DamagedRecord{"BoxesAView",
                      "DROP TABLE fact_boxes; CREATE VIEW fact_boxes AS SELECT table_no, factor, 0 AS box,"
                      " 0 AS since_game FROM answer_totals;",
                      "its fact_boxes table is not the one the game makes"},
        // Before version 2 the table may be missing, but not be of another shape.
        DamagedRecord{"OfTheRecordWithoutBoxesWithBoxesOfAnotherShape",
                      "DROP TABLE fact_boxes; CREATE TABLE fact_boxes(fact TEXT); PRAGMA user_version=1;",
                      "its fact_boxes table is not the one the game makes"},
        DamagedRecord{"OfKeysAloneWithBoxesOfAnotherShape",
                      "DROP TABLE answers; DROP TABLE answer_totals; DROP TABLE fact_boxes;"
                      " CREATE TABLE fact_boxes(table_no INTEGER, factor INTEGER, box INTEGER, since_game INTEGER);"
                      " PRAGMA user_version=0;",
                      "its fact_boxes table is not the one the game makes"}),
    [](const auto& info) { return std::string(info.param.label); });
