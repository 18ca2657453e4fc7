// The store on disk within one process: lasting values, files that are not
// a store, values that don't fit, and read-only looks.
#include "LogRecorder.h"
#include "tests/support/TempFolder.h"
#include "TestFiles.h"
#include "engine/prefs/SqlitePrefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace {

using ::testing::HasSubstr;
using testsupport::LogRecorder;
using testsupport::TempFolder;

// The tests prepare a file, open it through SqlitePrefs and check the result from outside, through
// raw bytes, folder listings and SQL run on separate connections. Files the game can't use must be
// moved aside whole and replaced by a fresh store, single values that don't fit must be skipped
// but kept, and read-only looks must leave the folder as it was. The table text here lets a test
// build a store by hand, without the mark the game puts on its own. Since an open store holds its
// file, tests close it before they open the path again.
constexpr const char* kOurTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool endsWith(const std::string& text, std::string_view end) {
    // The length check has to come first: with a text shorter than the ending, the unsigned
    // subtraction would wrap round and compare() would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Moved-aside stores in the folder, without the companions that went along.
std::vector<std::string> badFilesIn(const TempFolder& folder) {
    std::vector<std::string> bad;
    for (const std::string& name : testsupport::namesIn(folder.path())) {
        // rfind() with position 0 can match at the start alone, which makes this a test for the
        // prefix.
        if (name.rfind("prefs.sqlite.bad-", 0) != 0) continue;
        // A journal moved along with its store has the same prefix and would otherwise be counted
        // as a second bad file.
        if (endsWith(name, "-journal") || endsWith(name, "-wal") || endsWith(name, "-shm")) continue;
        bad.push_back(folder.file(name));
    }
    return bad;
}

// All opens of a test share one path and one recorder, and the recorder keeps its lines from one
// open to the next. A test that has provoked a warning therefore has to clear it before calling
// openClean() or reopenedValue(), which expect none.
class SqlitePrefsTest : public ::testing::Test {
protected:
    // Used directly where a refusal or a warning is expected. The path is read at each call, so a
    // test may change it before the first open.
    SqlitePrefs::OpenResult openStore() { return SqlitePrefs::open(path, recorder.log()); }

    // A store that saves, opened without a single warning.
    std::unique_ptr<PrefsStore> openClean() {
        auto opened = openStore();
        EXPECT_TRUE(opened.savesToDisk) << opened.refusal << recorder.dump();
        EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
        EXPECT_EQ(opened.notice, "");
        // A member of a local isn't moved on return by itself, and a unique_ptr can't be copied,
        // hence the explicit move.
        return std::move(opened.store);
    }

    // The key as the next start of the game would see it.
    std::optional<std::int32_t> reopenedValue(std::string_view key) {
        auto store = openClean();
        // A missing key gives nullopt, because getInt() would answer 0 and look like a stored
        // zero.
        if (store == nullptr || !store->hasKey(key)) return std::nullopt;
        return store->getInt(key);
    }

    TempFolder folder;
    LogRecorder recorder;
    // Needs folder to exist already, so it has to stay below it.
    std::string path = folder.file("prefs.sqlite");
};

} // namespace

TEST_F(SqlitePrefsTest, ValuesSurviveClosingAndReopening) {
    // Covers both ends of the 32-bit range, a negative number, a stored zero, and two keys that
    // differ in case alone and must not be mixed up.
    const std::vector<std::pair<std::string, std::int32_t>> values{
        {"stars", 12},
        {"table.7.best", -3},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"zero", 0},
        {"Stars", 99},
    };
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : values) store->setInt(key, value);
        // A second set of the same key has to replace the 12 and not fail on the primary key.
        store->setInt("stars", 13);
    }
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(store->hasKey(key)) << key;
        EXPECT_EQ(store->getInt(key), key == "stars" ? 13 : value) << key;
    }
    EXPECT_FALSE(store->hasKey("never.set"));
    // A key that was never set reads as 0, the same as the stored "zero" above; hasKey() is what
    // tells them apart.
    EXPECT_EQ(store->getInt("never.set"), 0);
    EXPECT_TRUE(badFilesIn(folder).empty());
}

TEST_F(SqlitePrefsTest, EachSetIsOnDiskBeforeItReturns) {
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    store->setInt("stars", 41);
    // Read by a separate connection while the game's store is still open.
    EXPECT_EQ(testsupport::queryText(path, "SELECT value FROM prefs WHERE key = 'stars'"), "41");
    store->setInt("stars", 42);
    EXPECT_EQ(testsupport::queryText(path, "SELECT value FROM prefs WHERE key = 'stars'"), "42");
    // In this mode a committed value is in the main file itself. With a write-ahead log the newest
    // values could still sit in a file beside it.
    EXPECT_EQ(testsupport::queryText(path, "PRAGMA journal_mode"), "delete");
}

TEST_F(SqlitePrefsTest, MakesAMissingFolder) {
    // Two levels are missing, so making just the last folder would not be enough.
    path = folder.file("a/b/prefs.sqlite");
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        store->setInt("stars", 2);
    }
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("stars"), 2);
}

TEST_F(SqlitePrefsTest, ZeroLengthFileIsAFreshStore) {
    // SQLite takes an empty file for an empty database, so there is nothing here to move aside.
    testsupport::writeBytes(path, "");
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->hasKey("stars"));
        store->setInt("stars", 5);
    }
    EXPECT_EQ(reopenedValue("stars"), 5);
    EXPECT_TRUE(badFilesIn(folder).empty());
}

TEST_F(SqlitePrefsTest, SecondOpenOfTheSamePathIsRefusedWhileTheFirstLives) {
    auto first = openClean();
    ASSERT_NE(first, nullptr);
    // Goes through openStore(), since openClean() would report the expected refusal as a failure.
    auto second = openStore();
    EXPECT_EQ(second.store, nullptr);
    EXPECT_THAT(second.refusal, HasSubstr(path));
    EXPECT_THAT(second.refusal, HasSubstr("Another copy of the game is using"));
    // The refused attempt must not have disturbed the first store, which goes on saving.
    first->setInt("stars", 3);
    first.reset();
    EXPECT_EQ(reopenedValue("stars"), 3);
}

namespace {

struct BadFile {
    std::string name;
    // Builds the file at the store's path before the store is opened. An ASSERT that fails in here
    // leaves the lambda alone; the test itself goes on.
    std::function<void(const std::string& path)> make;
    // Bytes of a journal left beside it, if any.
    std::optional<std::string> journal = std::nullopt;
};

// Keeps GoogleTest from printing the bytes of the function object and strings when a case fails.
void PrintTo(const BadFile& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsBadFile : public SqlitePrefsTest, public ::testing::WithParamInterface<BadFile> {};

} // namespace

// Whatever is wrong with the file, the outcome is the same: its bytes survive under a new name,
// the log and the notice say where, and saving works in a new store at the old path.
TEST_P(SqlitePrefsBadFile, IsMovedAsideWithOneLineAndAFreshStoreTakesItsPlace) {
    GetParam().make(path);
    const auto original = testsupport::readBytes(path);
    ASSERT_TRUE(original.has_value());
    const auto& journal = GetParam().journal;
    // Written after make() has finished, because some cases run SQL on the file and SQLite could
    // deal with a journal it found beside it.
    if (journal) testsupport::writeBytes(path + "-journal", *journal);

    auto opened = openStore();
    ASSERT_NE(opened.store, nullptr) << opened.refusal;
    EXPECT_TRUE(opened.savesToDisk);
    EXPECT_FALSE(opened.store->hasKey("stars"));

    const auto bad = badFilesIn(folder);
    ASSERT_EQ(bad.size(), 1u) << ::testing::PrintToString(testsupport::namesIn(folder.path()));
    // Compares byte for byte, which also shows that no journal was played back into the file
    // before it was moved.
    EXPECT_EQ(testsupport::readBytes(bad[0]), original);
    if (journal) {
        // The journal takes the moved file's new name plus its ending, so the two still belong
        // together.
        EXPECT_EQ(testsupport::readBytes(bad[0] + "-journal"), journal);
        // A journal left at the old name would lie beside the fresh store and could be taken for
        // that store's own.
        EXPECT_FALSE(testsupport::exists(path + "-journal"));
    }

    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr(bad[0]));
    EXPECT_THAT(opened.notice, HasSubstr(bad[0]));
    // Once inside the moved file's name, once on its own.
    EXPECT_GE(occurrences(warnings[0], path), 2u) << warnings[0];

    opened.store->setInt("after", 4);
    opened.store.reset();
    // The warning about the move was expected; openClean() below insists on a log without
    // warnings.
    recorder.clear();
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("after"), 4);
    EXPECT_FALSE(store->hasKey("stars"));
    // Opening the fresh store again must not move that one aside as well.
    EXPECT_EQ(badFilesIn(folder).size(), 1u);
}

namespace {

// A fixed start value gives the same bytes on each run, so a failure can be repeated. The unsigned
// arithmetic wraps at 32 bits by definition.
std::string pseudoRandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // Takes the top eight bits, since the low bits of such a generator repeat quickly; the
        // lowest one merely alternates.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Writes the highest byte first, as SQLite's file formats want it: 512 becomes 00 00 02 00. The
// caller has to leave four bytes of room from the given position.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A rollback journal SQLite takes as hot and plays back: page 1 becomes
// zeros. Beside a file that isn't a database it would wipe that file's start.
std::string hotJournal() {
    // The header fills one whole sector, so the page record starts at byte 512.
    constexpr std::uint32_t kSectorSize = 512;
    constexpr std::uint32_t kPageSize = 4096;
    std::string header(kSectorSize, '\0');
    const unsigned char magic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    for (std::size_t i = 0; i < sizeof magic; ++i) header[i] = static_cast<char>(magic[i]);
    putBigEndian(header, 8, 1);
    putBigEndian(header, 12, 0);
    // Playback also cuts the database back to this many pages, here one.
    putBigEndian(header, 16, 1);
    putBigEndian(header, 20, kSectorSize);
    putBigEndian(header, 24, kPageSize);
    // Page number, the page, and its checksum: zero for a zero page and a zero nonce.
    std::string record(4 + kPageSize + 4, '\0');
    putBigEndian(record, 0, 1);
    // The sizes add up to 512 + 4 + 4096 + 4 = 4616 bytes.
    return header + record;
}

// Pages are counted from 1 and taken to be 4096 bytes long: page 2 covers bytes 4096 to 8191. The
// file keeps its length and its other pages, so the damage lies in the content of that page alone.
void damagePage(const std::string& path, std::uint32_t page) {
    auto bytes = testsupport::readBytes(path).value();
    // Stops before the loop could write past the end, as it would if the file had fewer or smaller
    // pages than assumed.
    ASSERT_GE(bytes.size(), page * 4096u);
    for (std::size_t i = (page - 1) * 4096u; i < page * 4096u; ++i) bytes[i] = static_cast<char>(0xA5);
    testsupport::writeBytes(path, bytes);
}

void makeStoreWithManyRows(const std::string& path) {
    std::string sql = std::string(kOurTable) + "BEGIN; INSERT INTO prefs VALUES('stars', 3);";
    // With "stars" that makes 301 rows, meant to spread the table over several pages. They go in
    // as one transaction, which spares a write to disk per row.
    for (int i = 0; i < 300; ++i) sql += "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', " + std::to_string(i) + ");";
    ASSERT_EQ(testsupport::runSql(path, sql + "COMMIT;"), "");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqlitePrefsBadFile,
    ::testing::Values(
        BadFile{"Text", [](const std::string& path) { testsupport::writeBytes(path, "stars=3\nlevel=2\n"); }},
        BadFile{"RandomBytes", [](const std::string& path) { testsupport::writeBytes(path, pseudoRandomBytes(8192)); }},
        BadFile{"TextWithLeftoverJournal", [](const std::string& path) { testsupport::writeBytes(path, "stars=3\n"); },
                "journal left by an earlier crash"},
        BadFile{"TextWithAJournalSqliteWouldPlayBack",
                [](const std::string& path) { testsupport::writeBytes(path, "stars=3\n"); }, hotJournal()},
        BadFile{"DamagedTable",
                [](const std::string& path) {
                    makeStoreWithManyRows(path);
                    // Page 1 holds the schema, so the first table made has its root on page 2.
                    damagePage(path, 2);
                }},
        BadFile{"DamagedTableWithLeftoverJournal",
                [](const std::string& path) {
                    makeStoreWithManyRows(path);
                    damagePage(path, 2);
                },
                "journal left by an earlier crash"},
        // Reading every row never touches the key index; only a check of
        // the whole file finds this before the first write trips on it.
        BadFile{"DamagedKeyIndex",
                [](const std::string& path) {
                    ASSERT_EQ(
                        testsupport::runSql(path, std::string(kOurTable) + "INSERT INTO prefs VALUES('stars', 3);"),
                        "");
                    // A TEXT primary key gets an automatic index on pages of its own. Its place is
                    // asked from the schema instead of being assumed.
                    const auto indexPage =
                        testsupport::queryText(path, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'");
                    ASSERT_TRUE(indexPage.has_value());
                    damagePage(path, static_cast<std::uint32_t>(std::stoul(*indexPage)));
                }},
        BadFile{"TruncatedHeader", [](const std::string& path) { testsupport::writeBytes(path, "SQLite format"); }},
        BadFile{"ForeignSchema",
                [](const std::string& path) {
                    // Neither our table nor our mark is in this file, so it belongs to something
                    // else. With the mark, other tables are welcome, as a later test shows.
                    ASSERT_EQ(testsupport::runSql(path, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                                        "INSERT INTO scores VALUES('stars', 3);"),
                              "");
                }},
        BadFile{"PrefsTableOfAnotherShape",
                [](const std::string& path) {
                    // The name fits but the columns don't: the value is text and the key is no
                    // primary key.
                    ASSERT_EQ(testsupport::runSql(path, "CREATE TABLE prefs(key TEXT, value TEXT);"
                                                        "INSERT INTO prefs VALUES('stars', '3');"),
                              "");
                }},
        BadFile{"PrefsTableWithAnExtraColumn",
                [](const std::string& path) {
                    // Our two columns are exactly right here, so comparing just those would let
                    // the file pass.
                    ASSERT_EQ(testsupport::runSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                                        "value INTEGER NOT NULL, note TEXT);"
                                                        "INSERT INTO prefs VALUES('stars', 3, 'x');"),
                              "");
                }},
        // Ours by its mark, but nothing the game can write to: never taken for a fresh store.
        BadFile{"MarkedWithPrefsAView",
                [](const std::string& path) {
                    // SQLite treats Prefs and prefs as one name, so making the missing table would
                    // run into this view.
                    ASSERT_EQ(testsupport::runSql(
                                  path, "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) +
                                            "; CREATE TABLE t(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                                            "INSERT INTO t VALUES('stars', 3);"
                                            "CREATE VIEW Prefs AS SELECT * FROM t;"),
                              "");
                }},
        BadFile{"PrefsIsAView",
                [](const std::string& path) {
                    // The view offers the right column names and reads like our table, but the
                    // schema calls it a view, and SQLite can't insert into one without a trigger.
                    ASSERT_EQ(testsupport::runSql(
                                  path, "CREATE TABLE t(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                                        "INSERT INTO t VALUES('stars', 3);"
                                        "CREATE VIEW prefs AS SELECT * FROM t;"),
                              "");
                }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// Opens follow each other fast enough that a name built from the time alone could repeat, and a
// later move could then replace an earlier file.
TEST_F(SqlitePrefsTest, BadFilesMovedAsideInTheSameSecondKeepTheirOwnNames) {
    const std::vector<std::string> contents{"first bad file", "second bad file", "third bad file"};
    for (const std::string& bytes : contents) {
        testsupport::writeBytes(path, bytes);
        // The opened store is a temporary and closes at the end of this statement, so the next
        // round can write its bad bytes over the fresh store.
        ASSERT_TRUE(openStore().savesToDisk);
    }
    std::vector<std::string> moved;
    for (const std::string& file : badFilesIn(folder)) moved.push_back(testsupport::readBytes(file).value_or(""));
    // The names need not sort in the order of the moves, so the contents are compared in sorted
    // order.
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<std::string>{"first bad file", "second bad file", "third bad file"}));
}

namespace {

struct BadValue {
    std::string name;
    // Pasted into the INSERT as it stands, so a text value has to bring its own quotes.
    std::string sqlLiteral;
};

void PrintTo(const BadValue& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsBadValue : public SqlitePrefsTest, public ::testing::WithParamInterface<BadValue> {};

} // namespace

// One odd value is no reason to give up the store: the other keys still load, nothing is moved
// aside, and the value stays until the game sets that key itself.
TEST_P(SqlitePrefsBadValue, ReadsAsMissingIsLoggedOnceAndStaysInTheFile) {
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        store->setInt("stars", 7);
        store->setInt("level", -3);
    }
    // Goes round the store on purpose, since setInt() can't produce such values. The INTEGER
    // column type doesn't stop them: SQLite keeps text, blobs and fractions there as they are.
    ASSERT_EQ(testsupport::runSql(path, "INSERT INTO prefs VALUES('odd', " + GetParam().sqlLiteral + ")"), "");
    // quote() shows the type along with the value, so a number turned into text would be noticed.
    const auto stored = testsupport::queryText(path, "SELECT quote(value) FROM prefs WHERE key = 'odd'");
    ASSERT_TRUE(stored.has_value());

    auto opened = openStore();
    ASSERT_NE(opened.store, nullptr);
    EXPECT_TRUE(opened.savesToDisk);
    EXPECT_FALSE(opened.store->hasKey("odd"));
    EXPECT_EQ(opened.store->getInt("odd"), 0);
    EXPECT_EQ(opened.store->getInt("stars"), 7);
    EXPECT_EQ(opened.store->getInt("level"), -3);

    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr("\"odd\""));
    EXPECT_THAT(warnings[0], HasSubstr(path));
    EXPECT_TRUE(badFilesIn(folder).empty());
    EXPECT_EQ(testsupport::queryText(path, "SELECT quote(value) FROM prefs WHERE key = 'odd'"), stored);

    // Setting the key must overwrite the unreadable value, although the store has just reported
    // the key as missing.
    opened.store->setInt("odd", 11);
    opened.store.reset();
    recorder.clear();
    EXPECT_EQ(reopenedValue("odd"), 11);
}

// A 32-bit value ends at 2147483647 and -2147483648, so the second and third cases miss the range
// by one. Cutting 5000000000 down to 32 bits would give 705032704, a number that looks perfectly
// good.
INSTANTIATE_TEST_SUITE_P(Kinds, SqlitePrefsBadValue,
                         ::testing::Values(BadValue{"FiveBillion", "5000000000"},
                                           BadValue{"JustAboveInt32", "2147483648"},
                                           BadValue{"JustBelowInt32", "-2147483649"},
                                           BadValue{"Int64Max", "9223372036854775807"},
                                           BadValue{"Text", "'lots'"},
                                           BadValue{"Fraction", "1.5"},
                                           BadValue{"Blob", "x'00ff'"}),
                         [](const ::testing::TestParamInfo<BadValue>& info) { return info.param.name; });

// A key put in by hand may hold anything; the log line stays one line.
TEST_F(SqlitePrefsTest, ABadValueUnderAKeyWithALineBreakIsLoggedOnOneLine) {
    // char(10) is a line break inside the key, and 1.5 is the value that makes the store log that
    // key.
    const std::string row = "INSERT INTO prefs VALUES('two' || char(10) || 'lines', 1.5)";
    ASSERT_EQ(testsupport::runSql(path, std::string(kOurTable) + row), "");
    auto opened = openStore();
    ASSERT_TRUE(opened.savesToDisk);
    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    // The log must show a backslash and an n, two characters, in place of the break.
    EXPECT_THAT(warnings[0], HasSubstr("\"two\\nlines\""));
    EXPECT_EQ(warnings[0].find('\n'), std::string::npos) << warnings[0];
}

TEST_F(SqlitePrefsTest, ReadOnlyLookAtAMissingFileIsEmptyAndCreatesNothing) {
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    // A missing file counts as a store without values and not as a refusal, so the result must not
    // be null.
    ASSERT_NE(look.values, nullptr) << look.refusal;
    EXPECT_EQ(look.values->size(), 0u);
    EXPECT_TRUE(testsupport::namesIn(folder.path()).empty());
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u);
}

TEST_F(SqlitePrefsTest, ReadOnlyLookSeesValuesWhileTheGameHoldsTheStoreAndChangesNothing) {
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    store->setInt("stars", 8);
    store->setInt("level", 2);
    // Names and bytes are taken after the sets, so that a difference later can come from the look
    // alone.
    const auto names = testsupport::namesIn(folder.path());
    const auto bytes = testsupport::readBytes(path);

    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    ASSERT_NE(look.values, nullptr) << look.refusal;
    EXPECT_EQ(look.values->keys(), (std::vector<std::string>{"level", "stars"}));
    EXPECT_EQ(look.values->getInt("stars"), 8);
    // No journal or other companion may appear beside the file, not even an empty one.
    EXPECT_EQ(testsupport::namesIn(folder.path()), names);
    EXPECT_EQ(testsupport::readBytes(path), bytes);

    store->setInt("stars", 9);
    // A new look is opened for the new value, and it has to work while the game still holds the
    // store.
    EXPECT_EQ(SqlitePrefs::openReadOnly(path, recorder.log()).values->getInt("stars"), 9);
}

TEST_F(SqlitePrefsTest, ReadOnlyLookRefusesABadFileAndLeavesItWhereItIs) {
    // The same kind of file that open() would move aside. A look has no right to change anything,
    // so it refuses and leaves name and content alone.
    testsupport::writeBytes(path, "not a store");
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    EXPECT_EQ(look.values, nullptr);
    EXPECT_THAT(look.refusal, HasSubstr(path));
    EXPECT_EQ(testsupport::namesIn(folder.path()), (std::vector<std::string>{"prefs.sqlite"}));
    EXPECT_EQ(testsupport::readBytes(path), "not a store");
}

TEST_F(SqlitePrefsTest, ReadOnlyLookSkipsValuesThatDontFit) {
    ASSERT_EQ(testsupport::runSql(path, std::string(kOurTable) +
                                            "INSERT INTO prefs VALUES('big', 5000000000), ('stars', 4);"),
              "");
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    ASSERT_NE(look.values, nullptr) << look.refusal;
    EXPECT_EQ(look.values->keys(), (std::vector<std::string>{"stars"}));
    // The value that is left out is still reported, once, as when the game opens the store.
    EXPECT_EQ(recorder.count(LogLevel::Warning), 1u) << recorder.dump();
}

namespace {

std::string applicationIdBytes(const std::string& path) {
    const auto bytes = testsupport::readBytes(path);
    // SQLite keeps the application id in bytes 68 to 71 of the file header, so at least 72 bytes
    // are needed; a shorter or unreadable file gives an empty text.
    return bytes && bytes->size() >= 72 ? bytes->substr(68, 4) : "";
}

} // namespace

TEST_F(SqlitePrefsTest, EveryStoreCarriesTheGamesApplicationId) {
    // Opening and closing is enough to get the mark; no value has to be set.
    openClean().reset();
    EXPECT_EQ(applicationIdBytes(path), "MJmp");
    // The header stores the number with its highest byte first, so "MJmp" is 0x4D4A6D70. The bytes
    // and SQLite's own answer have to agree.
    EXPECT_EQ(testsupport::queryText(path, "PRAGMA application_id"), std::to_string(SqlitePrefs::kApplicationId));
}

TEST_F(SqlitePrefsTest, AnOlderStoreWithoutTheIdIsUsedAndGetsIt) {
    ASSERT_EQ(testsupport::runSql(path, std::string(kOurTable) + "INSERT INTO prefs VALUES('stars', 3);"), "");
    // Makes sure the hand-made file really starts without the mark; otherwise the check after
    // reopening would prove nothing.
    ASSERT_EQ(applicationIdBytes(path), std::string(4, '\0'));
    EXPECT_EQ(reopenedValue("stars"), 3);
    EXPECT_EQ(applicationIdBytes(path), "MJmp");
    EXPECT_TRUE(badFilesIn(folder).empty());
}

// Later features add tables of their own; the store stays the game's.
TEST_F(SqlitePrefsTest, TablesBesideOursAreKept) {
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        store->setInt("stars", 3);
    }
    // Added through a separate connection after the store is closed, to a file that already has
    // both our table and our mark.
    ASSERT_EQ(testsupport::runSql(
                  path, "CREATE TABLE windows(width INTEGER, height INTEGER); INSERT INTO windows VALUES(800, 450);"),
              "");
    EXPECT_EQ(reopenedValue("stars"), 3);
    EXPECT_EQ(testsupport::queryText(path, "SELECT width FROM windows"), "800");
}

TEST_F(SqlitePrefsTest, AStoreWithOurIdButNoPrefsTableGetsTheTable) {
    // The mark alone makes the file ours, so the missing table is added instead of the file being
    // moved aside.
    ASSERT_EQ(testsupport::runSql(path, "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) +
                                            "; CREATE TABLE windows(width INTEGER);"),
              "");
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        store->setInt("stars", 4);
    }
    EXPECT_EQ(reopenedValue("stars"), 4);
    EXPECT_TRUE(badFilesIn(folder).empty());
}

// SQLite finds a table under its name in any case; so does the game.
TEST_F(SqlitePrefsTest, AMarkedStoreWhoseTableIsNamedInCapitalsKeepsItsValues) {
    // Taking PREFS for a missing table would end in a failed CREATE or a store moved aside, and
    // the 3 would be lost either way.
    ASSERT_EQ(
        testsupport::runSql(path, "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) +
                                      "; CREATE TABLE PREFS(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                                      "INSERT INTO PREFS VALUES('stars', 3);"),
        "");
    EXPECT_EQ(reopenedValue("stars"), 3);
    EXPECT_TRUE(badFilesIn(folder).empty());
}

// A flipped byte in a key of the table leaves the key index pointing at a
// row that is no longer there: the quick check passes it, the full one not.
TEST_F(SqlitePrefsTest, AFlippedByteOnlyTheFullCheckSeesMovesTheStoreAside) {
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        for (const char* key : {"coins", "currentLevel", "maxScore"}) store->setInt(key, 7);
    }
    const auto tablePage = testsupport::queryText(path, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'");
    ASSERT_TRUE(tablePage.has_value());
    auto bytes = testsupport::readBytes(path).value();
    // Pages count from 1, so a table on page 2 starts at byte 4096.
    const std::size_t pageStart = (std::stoul(*tablePage) - 1) * 4096;
    // The key's text is in the index as well, so the search starts at the table's page, and the
    // check below makes sure the hit lies within it.
    const std::size_t at = bytes.find("currentLevel", pageStart);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, pageStart + 4096);
    // One letter for another keeps the length, so the row itself stays well formed. The index
    // still says currentLevel while the row says kurrentLevel.
    bytes[at] = 'k';
    testsupport::writeBytes(path, bytes);
    ASSERT_EQ(testsupport::queryText(path, "PRAGMA quick_check"), "ok")
        << "the flip must be one the quick check misses";

    auto opened = openStore();
    ASSERT_TRUE(opened.savesToDisk);
    // The sound rows aren't carried over either: the file goes aside as a whole and the new store
    // starts empty.
    EXPECT_FALSE(opened.store->hasKey("coins"));
    EXPECT_FALSE(opened.store->hasKey("kurrentLevel"));
    ASSERT_EQ(badFilesIn(folder).size(), 1u);
    EXPECT_EQ(testsupport::readBytes(badFilesIn(folder)[0]), bytes);
    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr("damaged"));
}

namespace {

struct HardLinkCase {
    std::string name;
    // Decides what a refusal looks like: a Given path is turned down outright, while the Default
    // one falls back to play from memory.
    SqlitePrefs::Location location;
};

void PrintTo(const HardLinkCase& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsHardLink : public SqlitePrefsTest, public ::testing::WithParamInterface<HardLinkCase> {};

} // namespace

// SQLite names its journal after the path, so a journal left through one
// name is missed through the other, and a killed write reads as damage.
TEST_P(SqlitePrefsHardLink, AStoreWithTwoNamesIsNeverWritten) {
    // The store is a temporary and closes at the end of the statement, before the second name is
    // made.
    openClean()->setInt("stars", 3);
    const std::string other = folder.file("other-name.sqlite");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    // Taken after the link is made, so the second name belongs to the expected listing.
    const auto names = testsupport::namesIn(folder.path());
    const auto bytes = testsupport::readBytes(path);

    auto opened = SqlitePrefs::open(path, recorder.log(), GetParam().location);
    if (GetParam().location == SqlitePrefs::Location::Given) {
        EXPECT_EQ(opened.store, nullptr);
        EXPECT_EQ(opened.refused, SqlitePrefs::OpenResult::Refusal::BadPath);
        EXPECT_THAT(opened.refusal, HasSubstr(path));
        EXPECT_THAT(opened.refusal, HasSubstr("hard links"));
        // The refusal is handed back to the caller, who named the path, and isn't logged as a
        // warning too.
        EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
    } else {
        ASSERT_NE(opened.store, nullptr);
        EXPECT_FALSE(opened.savesToDisk);
        EXPECT_NE(opened.notice, "");
        EXPECT_EQ(opened.store->getInt("stars"), 3) << "what is there is still read";
        // Must reach memory alone; the byte comparison at the end would show a 4 in the file.
        opened.store->setInt("stars", 4);
        const auto warnings = recorder.lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
        EXPECT_THAT(warnings[0], HasSubstr("hard links"));
    }
    // Closing is the store's last chance to save, so the file is checked after it and not before.
    opened.store.reset();
    EXPECT_EQ(testsupport::namesIn(folder.path()), names);
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(Locations, SqlitePrefsHardLink,
                         ::testing::Values(HardLinkCase{"Default", SqlitePrefs::Location::Default},
                                           HardLinkCase{"Given", SqlitePrefs::Location::Given}),
                         [](const ::testing::TestParamInfo<HardLinkCase>& info) { return info.param.name; });

// The counterpart of MakesAMissingFolder: the default place gets its folders made, but a path
// somebody gave may hold a typing error, and making folders for it would hide that.
TEST_F(SqlitePrefsTest, AGivenPathInAMissingFolderIsRefusedAndNothingIsMade) {
    path = folder.file("typo/prefs.sqlite");
    const auto opened = SqlitePrefs::open(path, recorder.log(), SqlitePrefs::Location::Given);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_EQ(opened.refused, SqlitePrefs::OpenResult::Refusal::BadPath);
    EXPECT_THAT(opened.refusal, HasSubstr(folder.file("typo")));
    EXPECT_TRUE(testsupport::namesIn(folder.path()).empty());
}

TEST_F(SqlitePrefsTest, ReadOnlyLookAtAFifoNeitherHangsNorReads) {
    // Nobody writes to this pipe, so a plain open for reading would wait for ever. The kind of
    // file has to be known before such an open.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    EXPECT_EQ(look.values, nullptr);
    EXPECT_THAT(look.refusal, HasSubstr("named pipe"));
}
