// The files beside the store (what SQLite would open as its journal, WAL or
// shared memory) and a store name in the data folder that is a symlink, as
// whole runs of the program on scratch folders: what the game opens, moves,
// refuses or leaves alone. Nothing here may hang the game or touch a file
// that is not the game's.
#include "tests/app/ProgramProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Environment;
using testsupport::readBytes;
using testsupport::runSql;
using testsupport::snapshot;
using testsupport::writeBytes;
using Ending = testsupport::ProgramProcess::Ending;

// One scratch tree for a test: the home folder, the data folder and whatever a case puts beside
// them. All of it lies under root(), so two snapshots of root() compare everything the case laid
// out.
class Folders {
public:
    Folders() {
        fs::create_directories(scratch.file("home"));
        // Only the folder of the default store is made, not the store, so a case can also have a
        // companion or a link where no store exists yet.
        fs::create_directories(fs::path(defaultStore()).parent_path());
    }
    // Where a run without --prefs keeps its store when XDG_DATA_HOME is the scratch data folder.
    // If this path and the program's own drift apart, the default cases plant their files where no
    // run looks.
    std::string defaultStore() const { return scratch.file("data") + "/MultiplyJump/multiplyjump/prefs.sqlite"; }
    std::string file(const std::string& name) const { return scratch.file(name); }
    const std::string& root() const { return scratch.path(); }
    // HOME and XDG_DATA_HOME both point into the scratch tree, which keeps a run without --prefs
    // away from the store of whoever runs the tests. The dummy drivers let the window cases run
    // with no display or sound device.
    Environment env() const {
        return {{"HOME", scratch.file("home")},
                {"XDG_DATA_HOME", scratch.file("data")},
                {"SDL_VIDEODRIVER", "dummy"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }

private:
    testsupport::TempFolder scratch;
};

// A run that hangs is ended and reported as timed out, well before ctest's own limit.
Ending run(const Folders& folders, const std::vector<std::string>& args) {
    testsupport::ProgramProcess process(MJ_PROGRAM_PATH, args, folders.env());
    return process.finish(std::chrono::seconds(60));
}

// The frame limit lets a run end by itself. kWindow is the same command line without --headless,
// so a pair of cases differs only in the window.
const std::vector<std::string> kHeadless{"--headless", "--frames", "3", "--screen", "2) Scene1", "--tables", "3"};
const std::vector<std::string> kWindow{"--frames", "3", "--screen", "2) Scene1", "--tables", "3"};

// Takes the arguments by value, so the shared constants stay as they are. With no path given,
// --prefs is left out and the program goes to its default store.
std::vector<std::string> with(std::vector<std::string> args, const std::optional<std::string>& given) {
    if (given) args.insert(args.end(), {"--prefs", *given});
    return args;
}


// Counts lines, not matches: a line that holds the part twice still counts once.
std::size_t linesWith(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// Counts line breaks, so "a\nb" gives 1 and an empty text 0. One line here together with one from
// linesWith means that the expected message is the only thing said.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A store a run of the game made, its coins then set by hand.
void makeGameStore(const Folders& folders, const std::string& path, int coins) {
    // The store comes from a real run, so it carries whatever the game itself puts in a new one.
    // An ASSERT leaves only this helper: the calling test goes on with the failure recorded.
    const auto made = run(folders, with(kHeadless, path));
    ASSERT_EQ(made.status, 0) << made.err;
    // The tests set 7 or 37, never the 20 coins of a fresh store, so a later dump tells a kept
    // store from a new one.
    runSql(path, "UPDATE prefs SET value = " + std::to_string(coins) + " WHERE key = 'coins'");
}

// Reads the values through the program itself, by whatever path it would take to the store. EXPECT
// is used because a fatal assertion cannot stand in a function that returns a value.
std::string dumped(const Folders& folders, const std::optional<std::string>& given, std::string* err = nullptr) {
    const auto dump = run(folders, with({"--dump-prefs"}, given));
    EXPECT_EQ(dump.status, 0) << dump.err;
    if (err != nullptr) *err = dump.err;
    return dump.out;
}

// ------------------------------------------------------------ companions that are not files

struct OddCompanion {
    // Becomes the last part of the test's name, so it has to be unique among the rows and hold
    // only letters, digits or underscores.
    std::string name;
    // Added to the whole file name of the store, as SQLite does: prefs.sqlite gets
    // prefs.sqlite-journal.
    std::string suffix;
    // fifo, folder or link (to a text file outside the data folder).
    std::string kind;
    // True names the store with --prefs, where a refusal ends the run with status 2. False uses
    // the default store, where the game plays on from memory and ends with 0.
    bool given;
    bool window;
    // False leaves the companion alone in the folder, so the refusal cannot depend on a store
    // being there.
    bool storeThere = true;
};

// GoogleTest finds this by the type of its argument and prints the name in place of the raw bytes
// of the row. It has to stay in the namespace of the type.
void PrintTo(const OddCompanion& row, std::ostream* out) { *out << row.name; }

// Holds no state, as each case builds its own Folders. The rows run as
// Rows/StoreCompanionNotAFile, a suite apart from the plain test that bears the same name.
class StoreCompanionNotAFile : public ::testing::TestWithParam<OddCompanion> {};

} // namespace

// SQLite opens the journal to see whether it is hot: a FIFO there held the
// game before its first frame.
TEST_P(StoreCompanionNotAFile, IsRefusedAsTheStoreWouldBeAndNeverOpened) {
    const OddCompanion& row = GetParam();
    Folders folders;
    const std::string store = row.given ? folders.file("given.sqlite") : folders.defaultStore();
    // The store has to be made before the companion, or the run that makes it would meet the
    // companion and be refused itself.
    if (row.storeThere) makeGameStore(folders, store, 7);
    const std::string companion = store + row.suffix;
    if (row.kind == "fifo") {
        // Opening a FIFO to read blocks until somebody opens it to write, and nobody does here. A
        // game that opened it plainly would hang and be reported as timed out.
        ASSERT_EQ(::mkfifo(companion.c_str(), 0644), 0);
    } else if (row.kind == "folder") {
        fs::create_directory(companion);
    } else {
        // The file behind the link lies outside the data folder but still under root(), so the
        // snapshot also shows a write that went through the link.
        writeBytes(folders.file("notes.txt"), "not a journal\n");
        fs::create_symlink(folders.file("notes.txt"), companion);
    }
    // Taken with the companion already in place, so the comparison at the end covers the store,
    // the companion and the file behind a link at once.
    const auto before = snapshot(folders.root());

    const auto given = row.given ? std::optional(store) : std::nullopt;
    const auto ending = run(folders, with(row.window ? kWindow : kHeadless, given));
    // Fatal, because the status and messages of a run that had to be ended say nothing about the
    // refusal.
    ASSERT_FALSE(ending.timedOut) << "the game hung on " << companion;
    EXPECT_EQ(ending.status, row.given ? 2 : 0) << ending.err;
    EXPECT_EQ(linesWith(ending.err, companion), 1u) << ending.err;
    if (!row.given) {
        EXPECT_EQ(linesWith(ending.err, "keeping progress only until it closes"), 1u) << ending.err;
    }
    // Only a headless run is held to a single line in all. A window run is checked just for the
    // lines looked for above.
    if (!row.window) {
        EXPECT_EQ(lineCount(ending.err), 1u) << ending.err;
    }
    EXPECT_EQ(snapshot(folders.root()), before) << "nothing is touched";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoreCompanionNotAFile,
    ::testing::Values(OddCompanion{"DefaultJournalFifo", "-journal", "fifo", false, false},
                      OddCompanion{"DefaultJournalFifoInAWindow", "-journal", "fifo", false, true},
                      OddCompanion{"GivenJournalFifo", "-journal", "fifo", true, false},
                      OddCompanion{"GivenJournalFifoInAWindow", "-journal", "fifo", true, true},
                      OddCompanion{"DefaultJournalFifoWithoutAStore", "-journal", "fifo", false, false, false},
                      OddCompanion{"GivenJournalFifoWithoutAStore", "-journal", "fifo", true, false, false},
                      OddCompanion{"DefaultWalFifo", "-wal", "fifo", false, false},
                      OddCompanion{"GivenShmFifo", "-shm", "fifo", true, false},
                      OddCompanion{"DefaultJournalFolder", "-journal", "folder", false, false},
                      OddCompanion{"GivenJournalLink", "-journal", "link", true, false},
                      OddCompanion{"DefaultJournalLink", "-journal", "link", false, false}),
    [](const ::testing::TestParamInfo<OddCompanion>& info) { return info.param.name; });

// A look at the values is refused like a look at a FIFO store, and opens nothing.
TEST(StoreCompanionNotAFile, ADumpIsRefusedAndOpensNothing) {
    Folders folders;
    const std::string store = folders.defaultStore();
    makeGameStore(folders, store, 7);
    ASSERT_EQ(::mkfifo((store + "-journal").c_str(), 0644), 0);
    const auto before = snapshot(folders.root());
    const auto dump = run(folders, {"--dump-prefs"});
    ASSERT_FALSE(dump.timedOut);
    // A refused look ends with 1, unlike a refused --prefs store in a playing run, which ends with
    // 2. There is no playing on from memory here, since there would be no values to show.
    EXPECT_EQ(dump.status, 1) << dump.err;
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(lineCount(dump.err), 1u) << dump.err;
    EXPECT_EQ(linesWith(dump.err, store + "-journal is a named pipe"), 1u) << dump.err;
    EXPECT_EQ(snapshot(folders.root()), before);
}

namespace {

// ------------------------------------------------------------ a WAL of another database

// The WAL of another copy of the store (the same pages, coins 555) beside
// the store with coins 37: SQLite would play its pages in.
void putForeignWal(const Folders& folders, const std::string& store) {
    // Kept in the scratch root under its own name, so that the files SQLite makes beside it do not
    // mix with those of the store under test.
    const std::string other = folders.file("other.sqlite");
    fs::copy_file(store, other);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // Without automatic checkpoints the update stays in the WAL and is not folded into the copy's
    // main file. That leaves 555 in the very file that is carried over to the store.
    const int rc = sqlite3_exec(db,
                                "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                "UPDATE prefs SET value = 555 WHERE key = 'coins'",
                                nullptr, nullptr, nullptr);
    // Copied while the connection is open: closing it would fold the WAL in.
    if (rc == SQLITE_OK) fs::copy_file(other + "-wal", store + "-wal");
    // Closed before rc is checked, so the connection is released even when the statements failed.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

// The two flags make four cases, and only one of them may move the WAL: a playing run on the
// default store. A given store is refused, and a dump only reads.
struct WalRun {
    std::string name;
    bool given;
    bool dump;
};

void PrintTo(const WalRun& row, std::ostream* out) { *out << row.name; }

class StoreForeignWal : public ::testing::TestWithParam<WalRun> {};

} // namespace

TEST_P(StoreForeignWal, IsNeverPlayedIntoTheStore) {
    const WalRun& row = GetParam();
    Folders folders;
    const std::string store = row.given ? folders.file("given.sqlite") : folders.defaultStore();
    const std::optional<std::string> given = row.given ? std::optional(store) : std::nullopt;
    makeGameStore(folders, store, 37);
    putForeignWal(folders, store);
    // A missing WAL and an empty one both end as an empty text and stop the test, since neither
    // holds a page that could be played in.
    const std::string wal = readBytes(store + "-wal").value_or("");
    ASSERT_FALSE(wal.empty());
    const auto before = snapshot(folders.root());

    // A dump still shows the 37 coins of the store, so the WAL is passed over and not applied. It
    // is named in one line and left where it is.
    if (row.dump) {
        std::string err;
        EXPECT_NE(dumped(folders, given, &err).find("coins=37\n"), std::string::npos);
        EXPECT_EQ(lineCount(err), 1u) << err;
        EXPECT_EQ(linesWith(err, store + "-wal"), 1u) << err;
        EXPECT_EQ(snapshot(folders.root()), before) << "a look moves nothing";
        return;
    }
    const auto ending = run(folders, with(kHeadless, given));
    EXPECT_EQ(lineCount(ending.err), 1u) << ending.err;
    EXPECT_EQ(linesWith(ending.err, store + "-wal"), 1u) << ending.err;
    if (row.given) {
        EXPECT_EQ(ending.status, 2) << ending.err;
        EXPECT_EQ(snapshot(folders.root()), before) << "nothing is touched";
        return;
    }
    EXPECT_EQ(ending.status, 0) << ending.err;
    EXPECT_FALSE(fs::exists(store + "-wal"));
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(fs::path(store).parent_path())) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with the text. What follows "bad-" is left open.
        if (entry.path().filename().string().rfind("prefs.sqlite-wal.bad-", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), wal) << "moved aside whole";
    // The message has to give the new path, or the player could not tell where the file went.
    EXPECT_NE(ending.err.find(aside[0]), std::string::npos) << ending.err;
    // A second run, now with no WAL beside the store: 555 here would mean that its pages got in
    // before it was moved.
    EXPECT_NE(dumped(folders, given).find("coins=37\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreForeignWal,
                         ::testing::Values(WalRun{"Default", false, false}, WalRun{"Given", true, false},
                                           WalRun{"DumpDefault", false, true}, WalRun{"DumpGiven", true, true}),
                         [](const ::testing::TestParamInfo<WalRun>& info) { return info.param.name; });

namespace {

// ------------------------------------------------------------ a symlink in the data folder

enum class Behind { FromMemory, Used, MovedAside, Created };

// One kind of file behind the link and what the game should make of it: leave it and play from
// memory, use it, move it aside for a new store, or create it where the link leads nowhere.
struct LinkedFile {
    std::string name;
    // Puts the file the link leads to in place; null leaves it missing.
    void (*make)(const Folders&, const std::string& path);
    Behind outcome;
};

void PrintTo(const LinkedFile& row, std::ostream* out) { *out << row.name; }

void textFile(const Folders&, const std::string& path) { writeBytes(path, "Maths: 7 x 8 = 56\n"); }
// SQLite opens a file of no bytes as an empty database, so opening without an error is no proof
// that the file is the game's.
void emptyFile(const Folders&, const std::string& path) { writeBytes(path, ""); }
// A sound database without the game's table, which shows that being SQLite is not enough to be
// used.
void otherDatabase(const Folders&, const std::string& path) {
    runSql(path, "CREATE TABLE homework(subject TEXT); INSERT INTO homework VALUES('maths');");
}
void gameStore(const Folders& folders, const std::string& path) { makeGameStore(folders, path, 7); }
// Has the game's table and a value but was never opened by the game, so it lacks the mark that a
// run leaves. It is still expected to be used, with its 7 coins.
void unmarkedGameStore(const Folders&, const std::string& path) {
    runSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('coins', 7);");
}
void damagedGameStore(const Folders& folders, const std::string& path) {
    makeGameStore(folders, path, 7);
    auto bytes = readBytes(path).value();
    ASSERT_GE(bytes.size(), 2u * 4096u);
    // Overwrites bytes 4096 to 8191 and leaves the first 4096, with SQLite's file header, as they
    // were. The file still looks like a database but is damaged further in. The size check above
    // keeps the fill inside the buffer.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, static_cast<char>(0xA5));
    writeBytes(path, bytes);
}

class StoreDefaultLink : public ::testing::TestWithParam<LinkedFile> {};

} // namespace

TEST_P(StoreDefaultLink, IsFollowedOnlyToTheGamesOwnFileOrAMissingOne) {
    const LinkedFile& row = GetParam();
    Folders folders;
    const std::string elsewhere = folders.file("elsewhere");
    fs::create_directory(elsewhere);
    // Every row uses this same name, even for a real store, so only the content can decide the
    // outcome.
    const std::string target = elsewhere + "/notes.txt";
    // With no maker the link is left dangling, which is the case where the game may create the
    // file.
    if (row.make) row.make(folders, target);
    fs::create_symlink(target, folders.defaultStore());
    const auto before = snapshot(folders.root());
    const auto original = readBytes(target);

    const auto ending = run(folders, kHeadless);
    EXPECT_EQ(ending.status, 0) << ending.err;
    // Reads the link itself and not what it leads to, so it also works for a missing target. It
    // would catch a game that renamed the link away or wrote a plain file over it.
    EXPECT_EQ(fs::read_symlink(folders.defaultStore()), target) << "the link stays as it was";
    switch (row.outcome) {
    case Behind::FromMemory:
        EXPECT_EQ(lineCount(ending.err), 1u) << ending.err;
        EXPECT_EQ(linesWith(ending.err, "keeping progress only until it closes"), 1u) << ending.err;
        EXPECT_EQ(snapshot(folders.root()), before) << "neither the link nor its file is touched";
        break;
    case Behind::Used:
    case Behind::Created:
        EXPECT_EQ(ending.err, "");
        // The dump goes through the link again. The 7 coins were in the file before the run, while
        // 20 is what a newly created store starts with.
        EXPECT_NE(dumped(folders, std::nullopt).find(row.outcome == Behind::Used ? "coins=7\n" : "coins=20\n"),
                  std::string::npos);
        break;
    case Behind::MovedAside: {
        EXPECT_EQ(lineCount(ending.err), 1u) << ending.err;
        std::vector<std::string> aside;
        // Looks in the target's folder, not in the data folder: the damaged file is what has to
        // move, while the link stays.
        for (const auto& entry : fs::directory_iterator(elsewhere)) {
            if (entry.path().filename().string().rfind("notes.txt.bad-", 0) == 0) aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u) << "moved aside beside the file the link leads to";
        EXPECT_EQ(readBytes(aside[0]), original);
        // The store that replaces the damaged one is new, so it shows 20 coins and not the 7 set
        // before the damage.
        EXPECT_NE(dumped(folders, std::nullopt).find("coins=20\n"), std::string::npos);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreDefaultLink,
                         ::testing::Values(LinkedFile{"TextFile", textFile, Behind::FromMemory},
                                           LinkedFile{"EmptyFile", emptyFile, Behind::FromMemory},
                                           LinkedFile{"OtherDatabase", otherDatabase, Behind::FromMemory},
                                           LinkedFile{"GameStore", gameStore, Behind::Used},
                                           LinkedFile{"GameStoreWithoutTheId", unmarkedGameStore, Behind::Used},
                                           LinkedFile{"DamagedGameStore", damagedGameStore, Behind::MovedAside},
                                           LinkedFile{"Missing", nullptr, Behind::Created}),
                         [](const ::testing::TestParamInfo<LinkedFile>& info) { return info.param.name; });
