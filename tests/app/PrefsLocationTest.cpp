// Longer than most: one table of every kind of file the store's path may name, and the runs it shares.
// Where the saved progress may live, as whole runs of the program: for each
// kind of file at the store's path, in the user's data folder and given with
// --prefs, what the game does to it. Only scratch files are used.
#include "tests/app/ProgramProcess.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Environment;
using testsupport::runProgramProcess;
using testsupport::runSql;
using testsupport::snapshot;
using testsupport::writeBytes;

// Gives each test a home and a data folder side by side under one temporary root. Since data is
// not inside home, the path of a store shows which of the two variables led to it.
class Scratch {
public:
    // The game's own folders below data are left out, so the row DefaultMissing also checks that
    // the game makes them itself.
    Scratch() {
        fs::create_directories(home());
        fs::create_directories(dataHome());
    }
    std::string home() const { return root + "/home"; }
    std::string dataHome() const { return root + "/data"; }
    std::string defaultStore() const { return dataHome() + "/MultiplyJump/multiplyjump/prefs.sqlite"; }
    // Sets both variables, so the default store falls inside the scratch root and a snapshot of
    // the root can see it.
    Environment env() const { return {{"HOME", home()}, {"XDG_DATA_HOME", dataHome()}}; }

    // Declared before root, which is initialised from it.
    testsupport::TempFolder folder{"mj-where"};
    std::string root = folder.path();
};

// Opens regular files only: a FIFO would block the test.
std::optional<std::string> readBytes(const std::string& path) {
    // stat follows links, so a link to a device counts as the device and gives nothing, while a
    // link to a regular file is read.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, not nullopt, so it can be told from a missing one.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the application id straight from SQLite's file header, where it fills the 4 bytes from
// offset 68; hence the least size of 72. A missing or shorter file gives an empty string. Reading
// the bytes needs no SQLite connection, so it also works while a running game holds the store.
std::string applicationIdBytes(const std::string& path) {
    const auto bytes = readBytes(path);
    return bytes && bytes->size() >= 72 ? bytes->substr(68, 4) : "";
}

// Counts line ends, so a message counts as one line only when it ends with a newline.
std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A short run that plays a scene and ends by itself; most tests here share it.
const std::vector<std::string> kGameRun{"--headless", "--frames", "3", "--screen", "2) Scene1", "--tables", "3"};

// Takes args by value, so the shared kGameRun stays as it is. Without given, path is not passed on
// and the game has to find the same place from its environment.
std::vector<std::string> withStore(std::vector<std::string> args, bool given, const std::string& path) {
    if (given) {
        args.push_back("--prefs");
        args.push_back(path);
    }
    return args;
}

// The store a run of the game leaves, with 7 coins put in by hand.
void makeGameStore(const Scratch& scratch, const std::string& path, bool given) {
    // Lets the game write the file, so the store has the real layout and mark. The process has
    // ended before runSql opens the store. For a given path the parent folder must exist, or the
    // game refuses it.
    const auto made = runProgramProcess(MJ_PROGRAM_PATH, withStore(kGameRun, given, path), scratch.env());
    ASSERT_EQ(made.status, 0) << made.err;
    // 7 differs from the 20 coins of a new store, so a later dump shows whether the old store was
    // kept or replaced.
    runSql(path, "UPDATE prefs SET value = 7 WHERE key = 'coins'");
}

// Created and Used end with a marked store at the path and no message. MovedAside keeps the old
// file under a ".bad-" name and starts a new store. Refused ends with status 2, FromMemory plays
// on with status 0, and both leave the disk as it was.
enum class Outcome { Created, Used, MovedAside, Refused, FromMemory };

struct Place {
    // Becomes part of the test's name, and the test body also reads it: a Used row with "Empty" in
    // its name is expected to hold 20 coins, not 7.
    std::string name;
    // True passes the path with --prefs; false leaves the game to find its default place.
    bool given;
    // Puts the thing under test at the store's path; null leaves it missing.
    std::function<void(const Scratch&, const std::string& path, bool given)> make;
    Outcome outcome;
    // Part of the message a refusal or warning must carry.
    std::string message = "";
    // Where the store lives instead of the usual place in the scratch folder.
    std::string relativePath = "";
};

// GoogleTest finds this by argument-dependent look-up and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

// GoogleTest builds a new fixture for each row, so no row sees the files of another.
class StoreLocation : public ::testing::TestWithParam<Place> {
protected:
    std::string storePath() const {
        const Place& place = GetParam();
        // A relative path wins over both usual places. The row should still have given set,
        // because the game would not look there by default.
        if (!place.relativePath.empty()) return scratch.root + "/" + place.relativePath;
        return place.given ? scratch.root + "/given/prefs.sqlite" : scratch.defaultStore();
    }
    Scratch scratch;
};

} // namespace

TEST_P(StoreLocation, IsTreatedAsItsRowSays) {
    const Place& place = GetParam();
    const std::string path = storePath();
    // Three cases. With make, the parent folders are created first and make fills the path. A
    // given path without make gets its parent folder but no file. Otherwise nothing is made: the
    // default place starts without its folders, and "nowhere" in the MissingFolder row really is
    // missing.
    if (place.make) {
        fs::create_directories(fs::path(path).parent_path());
        place.make(scratch, path, place.given);
    } else if (place.given && place.relativePath.empty()) {
        fs::create_directories(fs::path(path).parent_path());
    }
    // Taken after the setup and before the run, so any difference later is the game's doing.
    const auto before = snapshot(scratch.root);
    // Kept now because, after a move aside, the path names a new store and the old bytes must be
    // found in another file.
    const auto original = readBytes(path);

    const auto run = runProgramProcess(MJ_PROGRAM_PATH, withStore(kGameRun, place.given, path), scratch.env());
    // A FIFO opened without care would block the game, so a hang is reported on its own before the
    // other checks.
    ASSERT_FALSE(run.timedOut) << "the game hung on " << path;

    // A second process reads the store, so the values must have reached the disk. It is called
    // only for outcomes that leave a store at the path.
    const auto dump = [&] {
        return runProgramProcess(MJ_PROGRAM_PATH, withStore({"--dump-prefs"}, place.given, path), scratch.env());
    };
    switch (place.outcome) {
    case Outcome::Created:
    case Outcome::Used: {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(applicationIdBytes(path), "MJmp");
        const auto values = dump();
        EXPECT_EQ(values.status, 0) << values.err;
        // DefaultGameStore was prepared with 7 coins and must keep them. GivenEmpty is Used too,
        // but an empty file has nothing to keep, so it gets the 20 of a new store, as Created
        // does.
        const bool kept = place.outcome == Outcome::Used && place.name.find("Empty") == std::string::npos;
        // The newline in the pattern keeps "coins=7" from matching 70 or more.
        EXPECT_NE(values.out.find(kept ? "coins=7\n" : "coins=20\n"), std::string::npos) << values.out;
        break;
    }
    case Outcome::MovedAside: {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        // The warning has to tell the player where the old file went.
        EXPECT_NE(run.err.find(path + ".bad-"), std::string::npos) << run.err;
        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            if (name.rfind("prefs.sqlite.bad-", 0) == 0) aside.push_back(entry.path().string());
        }
        // Exactly one: a second would mean that something beside the store was moved too.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original) << "the old file is kept as it was";
        EXPECT_EQ(applicationIdBytes(path), "MJmp");
        EXPECT_NE(dump().out.find("coins=20\n"), std::string::npos);
        break;
    }
    case Outcome::Refused:
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(place.message), std::string::npos) << run.err;
        // The snapshot covers the whole scratch root, so a journal, a new folder or a renamed file
        // would fail here, not just a change to the store.
        EXPECT_EQ(snapshot(scratch.root), before) << "nothing is touched";
        break;
    case Outcome::FromMemory:
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(place.message), std::string::npos) << run.err;
        // Comes on top of the reason in the row: the one line has to say both why and what it
        // means for the player.
        EXPECT_NE(run.err.find("keeping progress only until it closes"), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(scratch.root), before) << "nothing is touched";
        break;
    }
}

namespace {

// An empty file is taken over as a new store: it gets the mark and the starting values, with no
// warning.
void makeEmpty(const Scratch&, const std::string& path, bool) { writeBytes(path, ""); }

// The right table without the application id. The game must adopt it: the 7 coins stay, and the
// mark is in the header afterwards.
void makeUnmarkedGameStore(const Scratch&, const std::string& path, bool) {
    runSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('coins', 7);");
}

// A prefs table like ours, no mark, and an "answers" table of its own.
void makeOtherDatabaseWithAPrefsTable(const Scratch&, const std::string& path, bool) {
    // Unlike the store of makeUnmarkedGameStore, this one must not be adopted, although its prefs
    // table has the same columns.
    runSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7);"
                 "CREATE TABLE answers(question TEXT, answer TEXT); INSERT INTO answers VALUES('7 x 8', '56');");
}

// Spoils the bytes from 4096 to 8191 and leaves the first 4096, with the header and the mark, as
// they were. The file is still known as the game's own, so it is moved aside even when given with
// --prefs.
void makeDamagedGameStore(const Scratch& scratch, const std::string& path, bool given) {
    makeGameStore(scratch, path, given);
    // A failed ASSERT in makeGameStore returns only from that function, so this line still runs;
    // value() then throws if there is no file.
    auto bytes = readBytes(path).value();
    ASSERT_GE(bytes.size(), 2u * 4096u);
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    writeBytes(path, bytes);
}

// A healthy database with neither the mark nor a prefs table. At the default place it is moved
// aside; given with --prefs it is refused and left alone.
void makeOtherDatabase(const Scratch&, const std::string& path, bool) {
    runSql(path, "CREATE TABLE homework(subject TEXT, due TEXT); INSERT INTO homework VALUES('maths', 'Monday');");
}

// Not a database at all, but it is treated like makeOtherDatabase: moved aside at the default
// place, refused when given.
void makeText(const Scratch&, const std::string& path, bool) {
    writeBytes(path, "Maths homework: 7 x 8 = 56, 6 x 9 = 54\nSpelling: necessary, separate\n");
}

void makeHardLinkedGameStore(const Scratch& scratch, const std::string& path, bool given) {
    makeGameStore(scratch, path, given);
    // The link is made after the store, so only the second name sets this apart from a good store.
    // SQLite names its journal after the path it was opened by, so two names would mean two
    // journals for one file.
    fs::create_hard_link(path, path + ".second-name");
}

void makeFolder(const Scratch&, const std::string& path, bool) { fs::create_directory(path); }

// The game has to notice the type before it opens the path: opening a FIFO for reading waits until
// a writer comes.
void makeFifo(const Scratch&, const std::string& path, bool) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }

void makeSocketAt(const Scratch&, const std::string& path, bool) { testsupport::makeSocket(path); }

// One bit of the table's row in the schema: the record's type for the name
// goes from text to blob, which SQLite reads back as the same name.
void makeGameStoreWithItsTableNameAsBinary(const Scratch& scratch, const std::string& path, bool given) {
    makeGameStore(scratch, path, given);
    auto bytes = readBytes(path).value();
    // In the schema row the values for type, name and table name stand side by side without
    // separators, which gives this text.
    const std::size_t row = bytes.find("tableprefsprefs");
    ASSERT_NE(row, std::string::npos);
    ASSERT_LT(row, 4096u) << "the schema lives on the first page";
    // The record's header before it: its length, then the types of type, name, ...
    const std::size_t nameType = row - 5;
    // SQLite codes text of n bytes as 13 + 2n, so 5 bytes give 23, or 0x17. The check also catches
    // a header of another length, where row - 5 would hit a different byte.
    ASSERT_EQ(bytes[nameType], 0x17) << "text of 5 bytes";
    // 0x17 becomes 0x16, or 22, which is 12 + 2 * 5: a blob of the same 5 bytes. The record keeps
    // its length, so nothing else in the file has to change.
    bytes[nameType] ^= 1;
    writeBytes(path, bytes);
}

// One bit of the header's schema format, 4, which SQLite then can't read.
void makeGameStoreOfAnUnknownSchemaFormat(const Scratch& scratch, const std::string& path, bool given) {
    makeGameStore(scratch, path, given);
    auto bytes = readBytes(path).value();
    // The length is passed because the text starts with zero bytes, which would otherwise end it
    // at once.
    ASSERT_EQ(bytes.substr(44, 4), std::string("\0\0\0\4", 4));
    // The format is a big-endian number in bytes 44 to 47, so its lowest bit is in byte 47, and 4
    // becomes 5. The mark at offset 68 is untouched, so the file still counts as the game's and is
    // moved aside in both columns.
    bytes[47] ^= 1;
    writeBytes(path, bytes);
}

// The game's mark, and SQLite finds a table under the name (it ignores
// case), but not one the game could have made.
void makeMarkedStoreWithAPrefsTableOfAnotherShape(const Scratch&, const std::string& path, bool) {
    // The mark comes from the game's own constant. The value column is TEXT, not INTEGER, so the 7
    // coins can't be taken over and the file is moved aside.
    runSql(path, "PRAGMA application_id=" + std::to_string(engine::SqlitePrefs::kApplicationId) +
                     "; CREATE TABLE PREFS(key TEXT, value TEXT); INSERT INTO PREFS VALUES('coins', '7');");
}

// Not the same as a null make: the test creates the parent folders for this one, so the long path
// fails for its length and not for a missing folder.
void makeNothing(const Scratch&, const std::string&, bool) {}

// Each folder name well within the system's limit, the whole path beyond SQLite's.
std::string pathTooLongForSqlite() {
    // Six folders of 100 letters and a slash make 606 characters, and the file name adds 12. That
    // is 618 before the scratch root, past the 512 that SQLite allows on Unix by default.
    std::string path;
    for (const char c : {'a', 'b', 'c', 'd', 'e', 'f'}) path += std::string(100, c) + "/";
    return path + "prefs.sqlite";
}

// The default place can only be made a device through a link; /dev/null is
// the one device a test may name.
void linkToDevNull(const Scratch&, const std::string& path, bool) { fs::create_symlink("/dev/null", path); }

// Builds the table in two columns, default place and --prefs. The rows before the branch expect
// the same of both; the branch holds those where the place decides, and the column's name in front
// keeps test names unique.
std::vector<Place> places() {
    std::vector<Place> rows;
    for (const bool given : {false, true}) {
        const std::string column = given ? "Given" : "Default";
        rows.push_back({column + "Missing", given, nullptr, Outcome::Created});
        rows.push_back({column + "Empty", given, makeEmpty, Outcome::Used});
        rows.push_back({column + "GameStore", given, makeGameStore, Outcome::Used});
        rows.push_back({column + "GameStoreWithoutTheId", given, makeUnmarkedGameStore, Outcome::Used});
        rows.push_back({column + "DamagedGameStore", given, makeDamagedGameStore, Outcome::MovedAside});
        rows.push_back({column + "GameStoreWithItsTableNameAsBinary", given, makeGameStoreWithItsTableNameAsBinary,
                        Outcome::Used});
        rows.push_back({column + "GameStoreOfAnUnknownSchemaFormat", given, makeGameStoreOfAnUnknownSchemaFormat,
                        Outcome::MovedAside});
        rows.push_back({column + "MarkedStoreWithAPrefsTableOfAnotherShape", given,
                        makeMarkedStoreWithAPrefsTableOfAnotherShape, Outcome::MovedAside});
        // With --prefs, a file that is not the game's is refused with status 2, so a mistyped path
        // can't cost the user that file. The long path is the exception here: the game plays from
        // memory.
        if (given) {
            rows.push_back({column + "OtherDatabase", given, makeOtherDatabase, Outcome::Refused,
                            "is an SQLite database of another program"});
            rows.push_back({column + "TextFile", given, makeText, Outcome::Refused, "is not the game's saved progress"});
            rows.push_back({column + "OtherDatabaseWithAPrefsTable", given, makeOtherDatabaseWithAPrefsTable,
                            Outcome::Refused, "is an SQLite database of another program"});
            rows.push_back({column + "Folder", given, makeFolder, Outcome::Refused, "is a folder"});
            rows.push_back({column + "Fifo", given, makeFifo, Outcome::Refused, "is a named pipe"});
            rows.push_back({column + "Socket", given, makeSocketAt, Outcome::Refused, "is a socket"});
            // Null make together with a relative path is what keeps the test from creating the
            // folder.
            rows.push_back({column + "MissingFolder", given, nullptr, Outcome::Refused, "/nowhere does not exist",
                            "nowhere/prefs.sqlite"});
            rows.push_back({column + "HardLinkedGameStore", given, makeHardLinkedGameStore, Outcome::Refused,
                            "has 2 names (hard links)"});
            rows.push_back({column + "PathTooLongForSqlite", given, makeNothing, Outcome::FromMemory,
                            "the path is too long for SQLite", pathTooLongForSqlite()});
        } else {
            // At the default place no row is refused: a regular file that isn't the game's is
            // moved aside, and for the rest the game plays from memory.
            rows.push_back({column + "OtherDatabase", given, makeOtherDatabase, Outcome::MovedAside});
            rows.push_back({column + "TextFile", given, makeText, Outcome::MovedAside});
            rows.push_back({column + "Folder", given, makeFolder, Outcome::FromMemory, "is a folder"});
            rows.push_back({column + "Fifo", given, makeFifo, Outcome::FromMemory, "is a named pipe"});
            rows.push_back({column + "Socket", given, makeSocketAt, Outcome::FromMemory, "is a socket"});
            rows.push_back({column + "LinkToADevice", given, linkToDevNull, Outcome::FromMemory, "is a device"});
            rows.push_back({column + "HardLinkedGameStore", given, makeHardLinkedGameStore, Outcome::FromMemory,
                            "has 2 names (hard links)"});
        }
    }
    return rows;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Rows, StoreLocation, ::testing::ValuesIn(places()),
                         [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

namespace {

// The first copy holds the store once its id is in the header: the lock is
// taken before SQLite writes anything.
bool waitForStore(const std::string& path) {
    // Looks up to 1000 times with 10 ms between, so it gives up after about 10 seconds.
    for (int i = 0; i < 1000; ++i) {
        if (applicationIdBytes(path) == "MJmp") return true;
        ::usleep(10000);
    }
    return false;
}

} // namespace

TEST(StoreSecondCopy, ThroughASymlinkIsRefusedWithStatus1AndTheFirstPlaysOn) {
    Scratch scratch;
    const std::string path = scratch.root + "/prefs.sqlite";
    const std::string link = scratch.root + "/link.sqlite";
    // The link is made before its target exists, which a symlink allows; the first copy then
    // creates the store at the target.
    fs::create_symlink(path, link);
    // So many frames that the first copy is still running, and holding the store, while the second
    // one starts.
    testsupport::ProgramProcess first(MJ_PROGRAM_PATH, {"--headless", "--frames", "1000000000", "--prefs", path},
                                      scratch.env());
    // Without this wait the second copy could reach the store first and be the one that plays.
    ASSERT_TRUE(waitForStore(path));
    const auto second = runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--frames", "3", "--prefs", link}, scratch.env());
    EXPECT_EQ(second.status, 1) << second.err;
    // The message names the store itself, not the link the second copy was given.
    EXPECT_NE(second.err.find("Another copy of the game is using the saved progress at " + path), std::string::npos)
        << second.err;
    first.kill();
    // finish() collects the killed process, so its hold on the store is gone before the next run.
    // SIGKILL is 9, so the status is 137.
    EXPECT_EQ(first.finish().status, 128 + SIGKILL);
    // The same arguments as the refused copy: only the first copy stood in the way, and a killed
    // game leaves nothing behind that blocks the next.
    const auto after = runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--frames", "3", "--prefs", link}, scratch.env());
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.err, "");
}

TEST(StoreLocationGiven, TheDeviceNullIsRefusedUntouched) {
    Scratch scratch;
    // Names the device directly, while the row DefaultLinkToADevice reaches it through a link and
    // plays from memory.
    const auto run = runProgramProcess(MJ_PROGRAM_PATH, withStore(kGameRun, true, "/dev/null"), scratch.env());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("/dev/null is a device"), std::string::npos) << run.err;
}

namespace {

struct RefusedArgument {
    std::string name;
    std::vector<std::string> args;
};

void PrintTo(const RefusedArgument& row, std::ostream* out) { *out << row.name; }

class RefusedArguments : public ::testing::TestWithParam<RefusedArgument> {};

} // namespace

TEST_P(RefusedArguments, TouchNoFileOrFolder) {
    Scratch scratch;
    // The rows pass no --prefs, so a game that opened its store before checking the arguments
    // would create the default one, and the snapshot would show it.
    const auto before = snapshot(scratch.root);
    const auto run = runProgramProcess(MJ_PROGRAM_PATH, GetParam().args, scratch.env());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(snapshot(scratch.root), before);
}

// Each row has one bad argument among good ones. In the last row each value is well-formed by
// itself, but a screenshot of frame 2 can't be taken in a run of 1 frame, so the arguments have to
// be checked together.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedArguments,
    ::testing::Values(RefusedArgument{"ScreenPosition", {"--headless", "--screen", "9"}},
                      RefusedArgument{"ScreenName", {"--headless", "--screen", "Nowhere"}},
                      RefusedArgument{"ScreenWithDump", {"--dump-prefs", "--screen", "9"}},
                      RefusedArgument{"Frames", {"--headless", "--frames", "x"}},
                      RefusedArgument{"Tables", {"--headless", "--tables", "13"}},
                      RefusedArgument{"Unknown", {"--headless", "--bogus"}},
                      RefusedArgument{"ScreenshotAfterTheLastFrame",
                                      {"--headless", "--frames", "1", "--screenshot", "2:a.png"}}),
    [](const ::testing::TestParamInfo<RefusedArgument>& info) { return info.param.name; });

// Keys the game never writes, put in by hand: each still prints on one line,
// and the printed form tells every key apart.
TEST(StoreDump, PrintsEveryKeyOnOneLineWithItsControlCharactersEscaped) {
    Scratch scratch;
    const std::string path = scratch.root + "/prefs.sqlite";
    // char() builds the control characters inside SQLite, even a zero byte, which would end the C
    // string if it were written here.
    runSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('coins', 7), ('two' || char(10) || 'lines', 1), ('tab' || char(9), 2),"
                 " ('cr' || char(13), 3), ('bell' || char(7) || char(127), 4), ('back\\n', 5), ('nul' || char(0), 6),"
                 " ('a b=c', 8), ('héllo', 9);");
    const auto run = runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", path, "--dump-prefs"}, scratch.env());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Lines come in the order of the keys. A real newline prints as \n, while the key with a
    // backslash and an n prints with its backslash doubled, so the two stay apart. Letters outside
    // ASCII are left as they are. The value is a number, so the last equals sign is the one that
    // ends a key such as "a b=c".
    EXPECT_EQ(run.out, "a b=c=8\n"
                       "back\\\\n=5\n"
                       "bell\\x07\\x7f=4\n"
                       "coins=7\n"
                       "cr\\r=3\n"
                       "héllo=9\n"
                       "nul\\x00=6\n"
                       "tab\\t=2\n"
                       "two\\nlines=1\n");
}

TEST(StoreDefaultPath, DumpWithoutAStoreCreatesNothing) {
    Scratch scratch;
    const auto before = snapshot(scratch.root);
    const auto run = runProgramProcess(MJ_PROGRAM_PATH, {"--dump-prefs"}, scratch.env());
    // A missing store is no error for a dump: it prints nothing and doesn't create the folders
    // that a game run would.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(snapshot(scratch.root), before);
}

TEST(StoreDefaultPath, WithoutXdgDataHomeLivesUnderHome) {
    Scratch scratch;
    // nullopt removes a variable, where an empty string would set it to nothing. The game has to
    // make .local/share itself, as the scratch home starts empty.
    const auto run = runProgramProcess(MJ_PROGRAM_PATH, kGameRun, {{"HOME", scratch.home()}, {"XDG_DATA_HOME", std::nullopt}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(applicationIdBytes(scratch.home() + "/.local/share/MultiplyJump/multiplyjump/prefs.sqlite"), "MJmp");
}

TEST(StoreDefaultPath, WithoutAnyHomeTheGamePlaysFromMemoryWithOneWarning) {
    Scratch scratch;
    const auto before = snapshot(scratch.root);
    // With neither variable there is no default place, which must not stop the game: status 0 and
    // one line of warning.
    const auto run = runProgramProcess(MJ_PROGRAM_PATH, kGameRun, {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("keeping progress only until it closes"), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(scratch.root), before);
}

// A relative HOME or XDG_DATA_HOME would put the progress wherever the game
// was started; the base-directory rules say to ignore them, and F12 does.
// Each is spelled relative to where the test runs, so that it would lead
// into the scratch folder if it were used.
TEST(StoreDefaultPath, RelativeHomeOrDataHomeIsIgnoredAndTheGamePlaysFromMemory) {
    Scratch scratch;
    // The path leads from the current folder to the scratch one, usually through "..", so a game
    // that used it would write where the snapshot looks.
    const std::string home = fs::relative(scratch.home(), fs::current_path()).string();
    const std::string data = fs::relative(scratch.dataHome(), fs::current_path()).string();
    ASSERT_NE(home[0], '/');
    // Each variable alone, then both: a relative data folder must not be replaced by one under a
    // relative home.
    const std::vector<Environment> cases{{{"HOME", home}, {"XDG_DATA_HOME", std::nullopt}},
                                         {{"HOME", std::nullopt}, {"XDG_DATA_HOME", data}},
                                         {{"HOME", home}, {"XDG_DATA_HOME", data}}};
    for (const Environment& env : cases) {
        // at() throws for a missing key, so each case has to list both variables, with nullopt for
        // an unset one.
        SCOPED_TRACE(env.at("HOME").value_or("no HOME") + ", " + env.at("XDG_DATA_HOME").value_or("no XDG_DATA_HOME"));
        const auto before = snapshot(scratch.root);
        const auto run = runProgramProcess(MJ_PROGRAM_PATH, kGameRun, env);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find("keeping progress only until it closes"), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(scratch.root), before) << "nothing is made under the relative folder";
    }
}
