// The store across processes: locked-out folders seen by an ordinary user,
// a full disk, a game killed mid-write, and a second copy of the game. Each
// case runs the game's side in a forked child that reports back line by line.
#include "ForkedChild.h"
#include "LogRecorder.h"
#include "TestFiles.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using ::testing::HasSubstr;
using testsupport::ForkedChild;
using testsupport::LogRecorder;
using testsupport::TempFolder;
using namespace std::chrono_literals;

// The child puts these in front of its lines and finish() sorts the lines by them, so both sides
// have to use the same text. A line with another start, such as "error: " or "ack ", lands only in
// the transcript.
constexpr const char* kWarningTag = "warning: ";
constexpr const char* kInfoTag = "info: ";
constexpr const char* kFactTag = "fact ";

// The child's log goes up the pipe, so the parent counts its lines.
Log logThrough(ForkedChild::Link& link) {
    // Holds the link by reference, so the log must not outlive the child's body that was given the
    // link.
    return Log([&link](LogLevel level, std::string_view message) {
        const char* tag = level == LogLevel::Warning ? kWarningTag : level == LogLevel::Info ? kInfoTag : "error: ";
        link.say(tag + std::string(message));
    });
}

// The name must hold no '=', because finish() cuts at the first one; the value may. For example,
// "jumps" and "13" go up as "fact jumps=13" and arrive as facts["jumps"] = "13".
void tell(ForkedChild::Link& link, const std::string& name, const std::string& value) {
    link.say(kFactTag + name + "=" + value);
}

// Keeps a key that isn't in the store apart from one stored as 0, which getInt() alone would not
// show.
std::string valueOf(const PrefsStore& store, std::string_view key) {
    return store.hasKey(key) ? std::to_string(store.getInt(key)) : "missing";
}

// What a child sent and how it ended. A fact told twice keeps its last value, while the transcript
// keeps all lines in order for the failure messages.
struct ChildReport {
    int exitCode = -1;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
    std::map<std::string, std::string> facts;
    std::string transcript;
};

// Reads the child's lines to their end before it waits for the exit code. The other way round, a
// child blocked on a full pipe would never exit and the parent would wait forever.
ChildReport finish(ForkedChild& child) {
    ChildReport report;
    for (const std::string& line : child.readAll()) {
        report.transcript += line + "\n";
        if (line.rfind(kWarningTag, 0) == 0) report.warnings.push_back(line.substr(std::strlen(kWarningTag)));
        if (line.rfind(kInfoTag, 0) == 0) report.infos.push_back(line.substr(std::strlen(kInfoTag)));
        if (line.rfind(kFactTag, 0) == 0) {
            // In "fact stars=3" the '=' is at 10 and the tag is 5 long, so the name is the 5
            // characters from 5 on, and the value is what follows the '=', "3".
            const auto equals = line.find('=');
            report.facts[line.substr(std::strlen(kFactTag), equals - std::strlen(kFactTag))] = line.substr(equals + 1);
        }
    }
    report.exitCode = child.wait();
    return report;
}

// The game as the child plays it: open, show the stored stars, play on.
int playBriefly(ForkedChild::Link& link, const std::string& path) {
    Log log = logThrough(link);
    auto opened = SqlitePrefs::open(path, log);
    if (opened.store == nullptr) {
        // A refusal ends the child with 1 and its reason in the transcript, so the exit code check
        // in the parent fails with the cause beside it.
        tell(link, "refused", opened.refusal);
        return 1;
    }
    tell(link, "savesToDisk", opened.savesToDisk ? "yes" : "no");
    // Asked before the first write, so it shows what the open brought along from the file: a
    // seeded 3, or "missing".
    tell(link, "stars", valueOf(*opened.store, "stars"));
    // Three writes, one key twice. Where saving is impossible each of them is a further chance to
    // warn, yet the tests accept a single warning for the whole run. Reading jumps back as 13
    // shows that the later value wins in memory too.
    opened.store->setInt("jumps", 12);
    opened.store->setInt("jumps", 13);
    opened.store->setInt("level", 2);
    tell(link, "jumps", valueOf(*opened.store, "jumps"));
    tell(link, "level", valueOf(*opened.store, "level"));
    return 0;
}

// Makes a store that holds just stars = 3, through the same open the game uses. A failed ASSERT
// leaves only this helper, so the calling test records the failure but goes on.
void seedStore(const std::string& path) {
    Log quiet([](LogLevel, std::string_view) {});
    auto opened = SqlitePrefs::open(path, quiet);
    ASSERT_TRUE(opened.savesToDisk);
    opened.store->setInt("stars", 3);
    // Closes the store before the caller takes its snapshot or changes permissions, so that
    // neither meets an open connection.
    opened.store.reset();
    // The result is ignored, as it doesn't matter whether there was such a file. The cases that
    // want a lock file write one themselves afterwards.
    std::remove((path + ".lock").c_str());
}

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const TempFolder& folder) {
    // Keyed by full path, regular files only. One that can't be read gets "?" and so still counts
    // as present. The folders have to be open to the caller, because the iterator throws on one it
    // may not enter.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file())
            files[entry.path().string()] = testsupport::readBytes(entry.path().string()).value_or("?");
    }
    return files;
}

// Files that were there before must be unchanged, while new ones are allowed, except one with
// ".bad-" in its path: that is how a store moved aside is named.
void expectFilesKept(const std::map<std::string, std::string>& before, const TempFolder& folder) {
    const auto after = snapshot(folder);
    for (const auto& [file, bytes] : before) {
        const auto now = after.find(file);
        // Has to be an ASSERT, since the next line follows the iterator.
        ASSERT_NE(now, after.end()) << file << " is gone";
        EXPECT_EQ(now->second, bytes) << file << " changed";
    }
    for (const auto& [file, bytes] : after) EXPECT_EQ(file.find(".bad-"), std::string::npos) << file;
}

// One way of keeping the child from saving. The steps run in the order prepare, snapshot, lockOut,
// child; prepare and lockOut may be null, as they are for "NoHomeFolder".
struct Lockout {
    std::string name;
    // Inside the test's folder; empty stands for "no home folder".
    std::string relativePath;
    std::function<void(const std::string& path)> prepare;
    // Takes away what an ordinary user would need, after the snapshot.
    std::function<void(const std::string& path)> lockOut;
    // The file holds stars = 3 from seedStore(), and the parent looks for exactly that once the
    // child is gone.
    bool seeded;
    // Whether the child still gets the stored stars. A folder without its write bit can be read
    // from, one with mode 0 can't be entered at all.
    bool childCanRead;
    // For a file the child can't move, root has to own it.
    bool needsRoot = false;
};

// Lets gtest show the row by name in its messages instead of as the bytes of the struct.
void PrintTo(const Lockout& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsLockout : public ::testing::TestWithParam<Lockout> {
protected:
    TempFolder folder;
};

} // namespace

// The parent sets up the files, records their bytes and takes permissions away, then lets an
// unprivileged child play. The child's user matters, because root passes over permission bits and
// would save regardless. Playing on means that the child's own values read back right, that one
// warning was logged, and that no byte of the old files changed.
TEST_P(SqlitePrefsLockout, GamePlaysFromMemoryWithOneWarningAndTheFileUntouched) {
    const Lockout& row = GetParam();
    // In a sticky folder the owner of a file may still rename it. The child is kept from doing so
    // only when the file belongs to another user, here root.
    if (row.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can leave a file the child may not move";
    const std::string path = row.relativePath.empty() ? "" : folder.file(row.relativePath);
    if (row.prepare) row.prepare(path);
    // Recorded while the parent can still read everything, which it could not after lockOut if it
    // isn't root itself.
    const auto before = snapshot(folder);
    folder.openToEveryone();
    // Comes last, so that its modes are the ones in force when the child starts.
    if (row.lockOut) row.lockOut(path);

    // The body runs in a forked copy of this process, which is why it may use the test's locals by
    // reference. Nothing it changes in memory comes back; the parent learns of it through the
    // lines and the files.
    ForkedChild child([&](ForkedChild::Link& link) { return playBriefly(link, path); },
                      ForkedChild::User::Unprivileged);
    const ChildReport report = finish(child);
    // Must come before the checks: an ASSERT would return with the folder still locked, and the
    // second snapshot has to read the files.
    folder.restorePermissions();

    ASSERT_EQ(report.exitCode, 0) << report.transcript;
    EXPECT_EQ(report.facts.count("refused"), 0u) << report.transcript;
    EXPECT_EQ(report.facts.at("savesToDisk"), "no");
    EXPECT_EQ(report.facts.at("jumps"), "13");
    EXPECT_EQ(report.facts.at("level"), "2");
    EXPECT_EQ(report.facts.at("stars"), row.childCanRead ? "3" : "missing") << report.transcript;
    // One line for the open and the three writes together. A store that warned on each failed
    // write would give more.
    ASSERT_EQ(report.warnings.size(), 1u) << report.transcript;
    if (!path.empty()) {
        EXPECT_THAT(report.warnings[0], HasSubstr(path));
    }

    expectFilesKept(before, folder);
    // The bytes were compared above; this shows that they still read as a store, with the old
    // stars and nothing the child wrote.
    if (row.seeded) {
        LogRecorder recorder;
        const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
        ASSERT_NE(look.values, nullptr) << look.refusal;
        EXPECT_EQ(look.values->getInt("stars"), 3);
        EXPECT_FALSE(look.values->hasKey("jumps"));
    }
}

namespace {

// An ASSERT needs a function that returns void and leaves only that function, so a failed chmod is
// reported while the caller carries on.
void chmodOrFail(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

} // namespace

// Each row takes something else away: writing in the folder, writing the file, entering the
// folder, making it, moving a bad file aside, or having a path at all. The flags at the end of a
// row are seeded, childCanRead and, where it is given, needsRoot.
INSTANTIATE_TEST_SUITE_P(
    Places, SqlitePrefsLockout,
    ::testing::Values(
        Lockout{"ReadOnlyFolder", "save/prefs.sqlite",
                [](const std::string& path) {
                    seedStore(path);
                    // The child's user may write the file itself, so the folder's missing write
                    // bit is the one obstacle. It is enough of one, as SQLite has to create a
                    // journal beside the file before it changes it.
                    chmodOrFail(path, 0666);
                },
                [](const std::string& path) { chmodOrFail(folderOf(path), 0555); }, true, true},
        Lockout{"ReadOnlyFolderWithLockFileLeft", "save/prefs.sqlite",
                [](const std::string& path) {
                    seedStore(path);
                    chmodOrFail(path, 0666);
                    // A lock file that exists and can be opened for writing must not make the
                    // folder pass for one the game can save in.
                    testsupport::writeBytes(path + ".lock", "");
                    chmodOrFail(path + ".lock", 0666);
                },
                [](const std::string& path) { chmodOrFail(folderOf(path), 0555); }, true, true},
        Lockout{"ReadOnlyFile", "save/prefs.sqlite", [](const std::string& path) { seedStore(path); },
                [](const std::string& path) {
                    // The reverse of the rows above: the folder can be written and the file's own
                    // mode stands in the way.
                    chmodOrFail(folderOf(path), 0777);
                    chmodOrFail(path, 0444);
                },
                true, true},
        Lockout{"FolderThatCannotBeEntered", "save/prefs.sqlite", [](const std::string& path) { seedStore(path); },
                [](const std::string& path) { chmodOrFail(folderOf(path), 0); }, true, false},
        Lockout{"FolderThatCannotBeMade", "locked/save/prefs.sqlite",
                [](const std::string& path) {
                    // Makes "locked" alone, two levels above the file. "save" stays missing, and
                    // mode 0555 on "locked" then keeps the child from making it.
                    std::filesystem::create_directories(std::filesystem::path(path).parent_path().parent_path());
                },
                [](const std::string& path) {
                    chmodOrFail(std::filesystem::path(path).parent_path().parent_path().string(), 0555);
                },
                false, false},
        Lockout{"BadFileInReadOnlyFolder", "save/prefs.sqlite",
                [](const std::string& path) {
                    std::filesystem::create_directories(folderOf(path));
                    // These bytes are no SQLite database, and in a folder without write permission
                    // the file can't be renamed either. It has to stay where it is, byte for byte.
                    testsupport::writeBytes(path, "not a store");
                    chmodOrFail(path, 0666);
                    testsupport::writeBytes(path + ".lock", "");
                    chmodOrFail(path + ".lock", 0666);
                },
                [](const std::string& path) { chmodOrFail(folderOf(path), 0555); }, false, false},
        // Like a shared folder with the sticky bit: the child may write
        // there, but not rename a file someone else owns.
        Lockout{"BadFileThatCannotBeMovedAside", "shared/prefs.sqlite",
                [](const std::string& path) {
                    std::filesystem::create_directories(folderOf(path));
                    testsupport::writeBytes(path, "not a store");
                    // Anyone may write into the file, so what stops the child is the sticky bit's
                    // rule about renaming.
                    chmodOrFail(path, 0666);
                },
                [](const std::string& path) { chmodOrFail(folderOf(path), 01777); }, false, false, true},
        Lockout{"NoHomeFolder", "", nullptr, nullptr, false, false}),
    [](const ::testing::TestParamInfo<Lockout>& info) { return info.param.name; });

namespace {

// A file-size limit makes every write past it fail as on a full disk;
// SIGXFSZ is ignored so the write reports EFBIG instead of ending the game.
bool limitFileSize(rlim_t bytes) {
    // The signal setting and the limit hold for the whole process, so this is called in the child
    // and the parent can go on writing.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // Lowers the soft limit and leaves the hard one alone, which is what lets liftFileSizeLimit()
    // raise it again without privileges.
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool liftFileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // The soft limit may go up as far as the hard one, so this gives the most room the process can
    // get.
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Well below SQLite's usual page of 4096 bytes, so no page can be written whole. The limit applies
// to files and not to pipes, so the child's lines still reach the parent.
constexpr rlim_t kTinyFileSize = 1024;

// The parameter says whether a store with stars = 3 is there before the child starts.
class SqlitePrefsFullDisk : public ::testing::TestWithParam<bool> {
protected:
    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
};

} // namespace

// The limit is set before the open, so the child can neither make a store nor change one and has
// to play from memory. Afterwards the parent, which has no limit, opens the same path and must get
// a store that saves, without a warning and without the child's values.
TEST_P(SqlitePrefsFullDisk, AtStartTheGamePlaysFromMemoryWithOneWarning) {
    const bool seeded = GetParam();
    if (seeded) seedStore(path);
    const auto before = snapshot(folder);

    ForkedChild child([&](ForkedChild::Link& link) {
        if (!limitFileSize(kTinyFileSize)) return ForkedChild::kSetupFailed;
        return playBriefly(link, path);
    });
    const ChildReport report = finish(child);

    ASSERT_EQ(report.exitCode, 0) << report.transcript;
    EXPECT_EQ(report.facts.at("jumps"), "13");
    EXPECT_EQ(report.facts.at("stars"), seeded ? "3" : "missing");
    ASSERT_EQ(report.warnings.size(), 1u) << report.transcript;
    EXPECT_THAT(report.warnings[0], HasSubstr(path));
    // When there was no store before, the snapshot is empty and this checks only that nothing was
    // moved aside.
    expectFilesKept(before, folder);

    LogRecorder recorder;
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
    // Without a seeded store this open starts a new one, where getInt() gives 0 for the absent
    // stars.
    EXPECT_EQ(opened.store->getInt("stars"), seeded ? 3 : 0);
    EXPECT_FALSE(opened.store->hasKey("jumps"));
}

INSTANTIATE_TEST_SUITE_P(Stores, SqlitePrefsFullDisk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ExistingStore" : "NoStoreYet";
                         });

namespace {

// The parameter says whether the limit is lifted again before the child quits.
class SqlitePrefsDiskFillsDuringPlay : public ::testing::TestWithParam<bool> {
protected:
    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
};

} // namespace

// One value is saved, then the disk fills up under the running game. Later values must stay
// readable and be counted as waiting. Once there is room, the next write has to take them all
// along; if there never is, the file keeps its last good state.
TEST_P(SqlitePrefsDiskFillsDuringPlay, ValuesWaitInMemoryAndAreSavedTogetherOnceWritingWorks) {
    const bool spaceComesBack = GetParam();
    ForkedChild child([&](ForkedChild::Link& link) {
        Log log = logThrough(link);
        auto opened = SqlitePrefs::open(path, log);
        // A refused open and a store of another class both give null here, and either one ends the
        // child as a failed setup.
        auto* store = dynamic_cast<SqlitePrefs*>(opened.store.get());
        if (store == nullptr) return ForkedChild::kSetupFailed;
        // Saved while there is room: this 1 is what the file must still hold if the space doesn't
        // come back.
        store->setInt("stars", 1);
        if (!limitFileSize(kTinyFileSize)) return ForkedChild::kSetupFailed;
        // Three failing writes but two keys, so unsavedCount() is expected to be 2: stars = 2 and
        // jumps = 6. The earlier jumps = 5 is replaced while it waits.
        store->setInt("stars", 2);
        store->setInt("jumps", 5);
        store->setInt("jumps", 6);
        tell(link, "unsavedWhileFull", std::to_string(store->unsavedCount()));
        tell(link, "failingWhileFull", store->saveFailing() ? "yes" : "no");
        tell(link, "stars", valueOf(*store, "stars"));
        tell(link, "jumps", valueOf(*store, "jumps"));
        if (spaceComesBack) {
            if (!liftFileSizeLimit()) return ForkedChild::kSetupFailed;
            // A key that wasn't waiting. Its write is the first that can succeed, and stars and
            // jumps have to reach the file with it, which leaves 0 unsaved.
            store->setInt("level", 3);
            tell(link, "unsavedAfter", std::to_string(store->unsavedCount()));
            tell(link, "failingAfter", store->saveFailing() ? "yes" : "no");
        }
        return 0;
    });
    const ChildReport report = finish(child);

    ASSERT_EQ(report.exitCode, 0) << report.transcript;
    EXPECT_EQ(report.facts.at("unsavedWhileFull"), "2");
    EXPECT_EQ(report.facts.at("failingWhileFull"), "yes");
    EXPECT_EQ(report.facts.at("stars"), "2");
    EXPECT_EQ(report.facts.at("jumps"), "6");
    // The failed writes share one warning, also when the store closes with values still waiting.
    ASSERT_EQ(report.warnings.size(), 1u) << report.transcript;
    EXPECT_THAT(report.warnings[0], HasSubstr(path));

    LogRecorder recorder;
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    ASSERT_NE(look.values, nullptr) << look.refusal;
    if (spaceComesBack) {
        EXPECT_EQ(report.facts.at("unsavedAfter"), "0");
        EXPECT_EQ(report.facts.at("failingAfter"), "no");
        // The return to saving is told once, as an info line that names the file.
        ASSERT_EQ(report.infos.size(), 1u) << report.transcript;
        EXPECT_THAT(report.infos[0], HasSubstr(path));
        EXPECT_EQ(look.values->keys(), (std::vector<std::string>{"jumps", "level", "stars"}));
        EXPECT_EQ(look.values->getInt("stars"), 2);
        EXPECT_EQ(look.values->getInt("jumps"), 6);
        EXPECT_EQ(look.values->getInt("level"), 3);
    } else {
        EXPECT_TRUE(report.infos.empty()) << report.transcript;
        // The limit still held when the child's store closed, so neither the newer stars nor jumps
        // got in, and the 1 from before stands.
        EXPECT_EQ(look.values->keys(), (std::vector<std::string>{"stars"}));
        EXPECT_EQ(look.values->getInt("stars"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, SqlitePrefsDiskFillsDuringPlay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SpaceComesBack" : "StillFullWhenTheGameCloses";
                         });

namespace {

// The parameter is how long the child may go on writing after its first acknowledged value.
class SqlitePrefsKilledMidWrite : public ::testing::TestWithParam<std::chrono::microseconds> {
protected:
    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
};

} // namespace

// The child acknowledges a value once setInt() has returned, and the parent kills it at some
// moment in between. Whatever was acknowledged by then must be in the file at the next open, which
// shows that a value is on its way to no later flush when setInt() comes back.
TEST_P(SqlitePrefsKilledMidWrite, LosesNoAcknowledgedValue) {
    const std::vector<std::string> keys{"stars", "jumps", "level"};
    ForkedChild child([&](ForkedChild::Link& link) {
        Log log = logThrough(link);
        auto opened = SqlitePrefs::open(path, log);
        if (!opened.savesToDisk) return ForkedChild::kSetupFailed;
        // Meant to run until the kill; the high bound only ends a child that nobody kills.
        for (int round = 1; round < 1000000; ++round) {
            for (const std::string& key : keys) {
                // The order carries the test. If the ack went out before the write, the parent
                // could hear of a value that was never stored.
                opened.store->setInt(key, round);
                link.say("ack " + key + " " + std::to_string(round));
            }
        }
        return 0;
    });
    // The clock starts after the first ack, so the kill falls into the writing and not into the
    // opening of the store.
    const auto first = child.readLine(10s);
    ASSERT_TRUE(first.has_value() && first->rfind("ack ", 0) == 0) << first.value_or("(nothing)");
    std::this_thread::sleep_for(GetParam());
    child.kill();
    // What the child sent before it died is still in the pipe and counts too, or the last
    // acknowledged values would be put too low.
    std::vector<std::string> lines{*first};
    for (std::string& line : child.readAll()) lines.push_back(std::move(line));
    // 128 + 9 = 137 for SIGKILL. Another code would mean that the child had ended by itself before
    // the kill.
    ASSERT_EQ(child.wait(), 128 + SIGKILL);

    std::map<std::string, int> acknowledged;
    for (const std::string& line : lines) {
        ASSERT_EQ(line.rfind("ack ", 0), 0u) << line;
        // The search starts at 4, behind the blank of "ack ". In "ack stars 12" it finds 9, so the
        // key is the 5 characters from 4 on and the value 12. Later lines replace earlier ones,
        // which leaves the last acknowledged value of each key.
        const auto space = line.find(' ', 4);
        acknowledged[line.substr(4, space - 4)] = std::stoi(line.substr(space + 1));
    }

    LogRecorder recorder;
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk);
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
    for (const auto& [key, value] : acknowledged) {
        // At most one write past the last acknowledged one can have landed.
        EXPECT_GE(opened.store->getInt(key), value) << key;
        // The kill can fall between a write and its ack. If the last line was "ack level 7", stars
        // may already be 8 in the file although 7 was the last one heard of.
        EXPECT_LE(opened.store->getInt(key), value + 1) << key;
    }
    // A journal the kill left before it was ever valid stays until the next
    // write; after that only the store remains: the lock is on the file itself.
    opened.store->setInt("stars", 0);
    EXPECT_EQ(testsupport::namesIn(folder.path()), (std::vector<std::string>{"prefs.sqlite"}));
}

// The delays spread the kill over different points of a commit, and 0us kills right behind the
// first ack. The names are built from letters and digits because gtest takes no blanks or signs in
// them.
INSTANTIATE_TEST_SUITE_P(KillTimes, SqlitePrefsKilledMidWrite,
                         ::testing::Values(0us, 150us, 700us, 2000us, 5000us, 11000us, 23000us),
                         [](const ::testing::TestParamInfo<std::chrono::microseconds>& info) {
                             return "After" + std::to_string(info.param.count()) + "us";
                         });

namespace {

// The first copy of the game: it opens the store at `path`, stores "stars"
// = 6, says "ready" and keeps the store open until the parent lets it go;
// then it stores `thenStars`, when given, and quits.
std::function<int(ForkedChild::Link&)> firstCopy(const std::string& path, std::optional<int> thenStars = {}) {
    // Captures copies, because the returned function is run after this call is over.
    return [path, thenStars](ForkedChild::Link& link) {
        Log log = logThrough(link);
        auto opened = SqlitePrefs::open(path, log);
        if (!opened.savesToDisk) return ForkedChild::kSetupFailed;
        // Stored before "ready", so when the parent reads that line the 6 is written and the store
        // is held.
        opened.store->setInt("stars", 6);
        link.say("ready");
        // The store stays open during this wait, and that is what the second copy has to run into.
        link.waitForParent();
        if (thenStars) opened.store->setInt("stars", *thenStars);
        return 0;
    };
}

// The parameter says whether the first copy is killed or allowed to quit.
class SqlitePrefsSecondCopy : public ::testing::TestWithParam<bool> {
protected:
    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
};

} // namespace

// A second copy gets no store at all, not even one in memory, and a sentence that names the file.
// As soon as the first copy is gone, by quitting or by a kill, the same path must open normally
// and show the 6 it stored.
TEST_P(SqlitePrefsSecondCopy, IsRefusedWhileTheFirstRunsAndWelcomeAfter) {
    const bool firstIsKilled = GetParam();
    ForkedChild child(firstCopy(path));
    ASSERT_EQ(child.readLine(10s), "ready");

    LogRecorder recorder;
    auto refused = SqlitePrefs::open(path, recorder.log());
    EXPECT_EQ(refused.store, nullptr);
    EXPECT_THAT(refused.refusal, HasSubstr(path));
    EXPECT_THAT(refused.refusal, HasSubstr("Another copy of the game is using"));

    if (firstIsKilled) {
        // The store is never closed in this case. The system drops a process's file locks when it
        // dies, so nothing may be left that keeps the next copy out.
        child.kill();
        EXPECT_EQ(child.wait(), 128 + SIGKILL);
    } else {
        child.release();
        EXPECT_EQ(child.wait(), 0);
    }
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk) << opened.refusal;
    EXPECT_EQ(opened.store->getInt("stars"), 6);
    // The recorder took the log of both opens, so being refused must not have logged a warning
    // either.
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

INSTANTIATE_TEST_SUITE_P(Endings, SqlitePrefsSecondCopy, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FirstIsKilled" : "FirstQuits";
                         });

namespace {

// A way by which the second copy comes to the first one's file. The path that prepare returns is
// the one the second copy opens.
struct Route {
    std::string name;
    // Sets up the second copy's way to the store at path and returns it.
    std::function<std::string(const TempFolder&, const std::string& path)> prepare;
    // Done while the first copy runs.
    std::function<void(const std::string& path)> meanwhile = nullptr;
};

void PrintTo(const Route& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsSecondCopyRoute : public ::testing::TestWithParam<Route> {
protected:
    TempFolder folder;
    std::string path = folder.file("prefs.sqlite");
};

} // namespace

// Two copies on one store overwrite each other's counts, whatever name each
// one came by.
TEST_P(SqlitePrefsSecondCopyRoute, IsRefusedAndThenReachesTheSameStore) {
    // Done before the first copy starts, so a link made here leads nowhere until that copy has
    // made the store.
    const std::string second = GetParam().prepare(folder, path);
    // The first copy stores 6, then 7 once it is released. Finding 7 later shows that the second
    // copy reads the same file in its latest state.
    ForkedChild child(firstCopy(path, 7));
    ASSERT_EQ(child.readLine(10s), "ready");
    if (GetParam().meanwhile) GetParam().meanwhile(path);

    LogRecorder recorder;
    auto refused = SqlitePrefs::open(second, recorder.log());
    EXPECT_EQ(refused.store, nullptr);
    EXPECT_EQ(refused.refused, SqlitePrefs::OpenResult::Refusal::InUse);
    EXPECT_THAT(refused.refusal, HasSubstr("Another copy of the game is using"));
    child.release();
    ASSERT_EQ(child.wait(), 0);

    auto opened = SqlitePrefs::open(second, recorder.log());
    ASSERT_TRUE(opened.savesToDisk) << opened.refusal << recorder.dump();
    EXPECT_EQ(opened.store->getInt("stars"), 7);
    opened.store->setInt("stars", 8);
    opened.store.reset();
    // Read by the first copy's path. An 8 here means that the write went through to the one file
    // instead of putting a new one in the link's place.
    EXPECT_EQ(SqlitePrefs::openReadOnly(path, recorder.log()).values->getInt("stars"), 8);
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SqlitePrefsSecondCopyRoute,
    ::testing::Values(Route{"SamePath", [](const TempFolder&, const std::string& path) { return path; }},
                      Route{"SymlinkToTheFile",
                            [](const TempFolder& folder, const std::string& path) {
                                const std::string link = folder.file("link.sqlite");
                                std::filesystem::create_symlink(path, link);
                                return link;
                            }},
                      Route{"RelativeSymlinkBeforeTheStoreExists",
                            [](const TempFolder& folder, const std::string&) {
                                const std::string link = folder.file("link.sqlite");
                                // A relative target counts from the folder the link is in, not
                                // from the folder the process runs in.
                                std::filesystem::create_symlink("prefs.sqlite", link);
                                return link;
                            }},
                      Route{"SymlinkedFolder",
                            [](const TempFolder& folder, const std::string&) {
                                // Here the file is no link and only the folder in front of it has
                                // a second name, so a check of the last part of the path alone
                                // would miss it.
                                std::filesystem::create_directory_symlink(folder.path(), folder.file("alias"));
                                return folder.file("alias/prefs.sqlite");
                            }},
                      Route{"OldLockFileDeletedMeanwhile",
                            [](const TempFolder&, const std::string& path) {
                                // This file is deleted while the first copy runs. A lock held on
                                // it would go unnoticed by the next copy; the refusal has to come
                                // from the store's own file.
                                testsupport::writeBytes(path + ".lock", "");
                                return path;
                            },
                            [](const std::string& path) { ASSERT_EQ(std::remove((path + ".lock").c_str()), 0); }}),
    [](const ::testing::TestParamInfo<Route>& info) { return info.param.name; });

// A lock file with foreign content neither keeps the store from opening nor gets changed or
// removed by a whole session.
TEST(SqlitePrefsOldLockFile, IsLeftAsItIsAndNeverRelied) {
    TempFolder folder;
    const std::string path = folder.file("prefs.sqlite");
    testsupport::writeBytes(path + ".lock", "left by an older version");
    LogRecorder recorder;
    {
        // The braces close the store before the folder is listed, so the listing shows what a
        // finished session leaves behind.
        auto opened = SqlitePrefs::open(path, recorder.log());
        ASSERT_TRUE(opened.savesToDisk);
        opened.store->setInt("stars", 1);
    }
    EXPECT_EQ(testsupport::readBytes(path + ".lock"), "left by an older version");
    EXPECT_EQ(testsupport::namesIn(folder.path()), (std::vector<std::string>{"prefs.sqlite", "prefs.sqlite.lock"}));
}

namespace {

// Leaves the state of a game killed in the middle of a commit: the changed
// pages are in the file and the journal that undoes them beside it.
void leaveHotJournal(const std::string& path, const std::string& sql) {
    ForkedChild child([&](ForkedChild::Link& link) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return ForkedChild::kSetupFailed;
        // There is no COMMIT, so the transaction stays open, and the cache flush pushes its
        // changed pages into the file early. SQLite writes the old pages to the journal first,
        // which gives the half-done state that is wanted.
        if (sqlite3_exec(db, ("BEGIN IMMEDIATE; " + sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_db_cacheflush(db) != SQLITE_OK) {
            return ForkedChild::kSetupFailed;
        }
        link.say("flushed");
        link.waitForParent();
        return 0;
    });
    ASSERT_EQ(child.readLine(10s), "flushed");
    child.kill();
    ASSERT_EQ(child.wait(), 128 + SIGKILL);
    // Without a journal there would be nothing to undo, and the test that builds on this state
    // would prove nothing.
    ASSERT_TRUE(testsupport::exists(path + "-journal"));
}

} // namespace

// The file itself already says stars = 99 and has the key "half", and only the journal knows the
// old pages. A read-only look has to give the committed 3 and leave both files alone. The game's
// own open then has to bring the file back to that state and remove the journal.
TEST(SqlitePrefsAfterACrash, ALookReadsTheLastCommitAndWritesNothing) {
    TempFolder folder;
    const std::string path = folder.file("prefs.sqlite");
    seedStore(path);
    leaveHotJournal(path, "UPDATE prefs SET value = 99 WHERE key = 'stars'; INSERT INTO prefs VALUES('half', 1);");
    const auto before = snapshot(folder);
    const auto names = testsupport::namesIn(folder.path());

    LogRecorder recorder;
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    ASSERT_NE(look.values, nullptr) << look.refusal;
    EXPECT_EQ(look.values->keys(), (std::vector<std::string>{"stars"}));
    EXPECT_EQ(look.values->getInt("stars"), 3);
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
    // The journal is among these files. Playing it back during the look would change the store's
    // bytes and take the journal away.
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(testsupport::namesIn(folder.path()), names);

    // The game itself plays the journal back into the file.
    auto opened = SqlitePrefs::open(path, recorder.log());
    ASSERT_TRUE(opened.savesToDisk);
    EXPECT_EQ(opened.store->getInt("stars"), 3);
    EXPECT_FALSE(opened.store->hasKey("half"));
    EXPECT_FALSE(testsupport::exists(path + "-journal"));
}

// The child is killed when the inner scope has ended but the outer one has not. The end of the
// inner scope must not commit, so neither level nor the new stars may be in the file.
TEST(SqlitePrefsTransaction, AKillInsideTheScopeKeepsNoneOfItsWrites) {
    TempFolder folder;
    const std::string path = folder.file("prefs.sqlite");
    seedStore(path);
    ForkedChild child([&](ForkedChild::Link& link) {
        Log log = logThrough(link);
        auto opened = SqlitePrefs::open(path, log);
        if (!opened.savesToDisk) return ForkedChild::kSetupFailed;
        PrefsTransaction scope(*opened.store);
        opened.store->setInt("stars", 4);
        {
            PrefsTransaction inner(*opened.store);
            opened.store->setInt("level", 1);
        }
        // The store answers with 4 while the file still holds 3. The line also tells the parent
        // that the inner scope is over, so the kill falls between the two ends.
        tell(link, "stars", valueOf(*opened.store, "stars"));
        link.waitForParent();
        return 0;
    });
    ASSERT_EQ(child.readLine(10s), "fact stars=4");
    child.kill();
    ASSERT_EQ(child.wait(), 128 + SIGKILL);
    LogRecorder recorder;
    const auto look = SqlitePrefs::openReadOnly(path, recorder.log());
    ASSERT_NE(look.values, nullptr);
    EXPECT_EQ(look.values->keys(), (std::vector<std::string>{"stars"}));
    EXPECT_EQ(look.values->getInt("stars"), 3);
}

namespace {

// HOME is unset for either row; hasDataFolder says whether XDG_DATA_HOME points to the test's
// folder.
struct Home {
    std::string name;
    bool hasDataFolder;
};

void PrintTo(const Home& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsDefaultPath : public ::testing::TestWithParam<Home> {
protected:
    TempFolder folder;
};

} // namespace

// The environment is changed in the child, so the test process and the tests after it keep theirs.
// With a data folder the default path must lead to a store on disk; with no home at all the path
// is empty and the game still plays, from memory and with one warning.
TEST_P(SqlitePrefsDefaultPath, LeadsToAStoreOrToMemoryWithOneWarning) {
    const bool hasDataFolder = GetParam().hasDataFolder;
    ForkedChild child([&](ForkedChild::Link& link) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        if (hasDataFolder) ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        Log log = logThrough(link);
        const std::string path = SqlitePrefs::defaultPath();
        tell(link, "path", path);
        auto opened = SqlitePrefs::open(path, log);
        if (opened.store == nullptr) return ForkedChild::kSetupFailed;
        tell(link, "savesToDisk", opened.savesToDisk ? "yes" : "no");
        opened.store->setInt("stars", 4);
        tell(link, "stars", valueOf(*opened.store, "stars"));
        return 0;
    });
    const ChildReport report = finish(child);

    ASSERT_EQ(report.exitCode, 0) << report.transcript;
    EXPECT_EQ(report.facts.at("stars"), "4");
    const std::string& path = report.facts.at("path");
    if (hasDataFolder) {
        // The added "/" rules out a neighbouring folder whose name merely starts the same way.
        EXPECT_EQ(path.rfind(folder.path() + "/", 0), 0u) << path;
        EXPECT_THAT(path, ::testing::EndsWith("/prefs.sqlite"));
        EXPECT_EQ(report.facts.at("savesToDisk"), "yes");
        EXPECT_TRUE(report.warnings.empty()) << report.transcript;
        // The child has ended by now, so the file is there for good and not just while the store
        // was open.
        EXPECT_TRUE(testsupport::exists(path));
    } else {
        EXPECT_EQ(path, "");
        EXPECT_EQ(report.facts.at("savesToDisk"), "no");
        EXPECT_EQ(report.warnings.size(), 1u) << report.transcript;
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, SqlitePrefsDefaultPath,
                         ::testing::Values(Home{"DataFolderSet", true}, Home{"NoHomeAtAll", false}),
                         [](const ::testing::TestParamInfo<Home>& info) { return info.param.name; });
