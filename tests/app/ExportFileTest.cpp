// Where an export may be written, and how: only scratch folders are used.
#include "app/export/ExportFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using app::ExportFile;
using testsupport::readBytes;
using testsupport::snapshot;
using testsupport::writeBytes;

namespace {

// A scratch root with a store and its journal in data/, and a file that
// must never be written through a link.
class Scratch {
public:
    // The store and its journal are plain text, not a real database, so what the tests expect can
    // rest only on names and file identity. No -wal or -shm file is made here; the rows that name
    // those test a path with nothing at it.
    Scratch() {
        fs::create_directory(root + "/data");
        writeBytes(store, "the store");
        writeBytes(store + "-journal", "its journal");
        writeBytes(victim, "precious");
    }
    // "@" in text stands for the root.
    std::string place(std::string text) const {
        // Each search starts again at the front of the text, so the root itself must hold no "@"
        // or the loop would never end. With a root of /tmp/x, "@/data" becomes /tmp/x/data.
        for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
        return text;
    }
    // The link is made at the second path and leads to the first, which need not exist; the
    // dangling-link row depends on that. A failed ASSERT here leaves only this helper, and the
    // calling test runs on.
    void link(const std::string& to, const std::string& at) const {
        ASSERT_EQ(::symlink(place(to).c_str(), place(at).c_str()), 0) << at;
    }
    // Sorted because a directory iterator gives entries in no fixed order. Names starting with a
    // dot are listed too, so a hidden leftover would also break an exact comparison.
    std::vector<std::string> names(const std::string& folder) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(place(folder))) found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Must stay the first member: root is initialised from it, and store and victim from root, in
    // order of declaration.
    testsupport::TempFolder folder{"mj-export"};
    std::string root = folder.path();
    std::string store = root + "/data/prefs.sqlite";
    std::string victim = root + "/victim.txt";
};

// One row of the refusal table. It stays an aggregate so that rows can stop early and take the
// defaults; prepare is a plain function pointer, so a row's lambda may capture nothing and gets
// the scratch root through its argument.
struct Refused {
    const char* name;
    std::string target;  // "@" for the scratch root
    std::string message; // likewise
    void (*prepare)(const Scratch&) = nullptr;
    std::string store = "@/data/prefs.sqlite";
    // When true, the pass with force expects an empty answer from refusal() and does not call
    // write() at all.
    bool forceAllows = false; // only an existing regular file
};

class Refusals : public ::testing::TestWithParam<Refused> {};

} // namespace

// Each refusal holds for refusal() and write() alike, with --force too (but
// for the one it is for), and a refused write leaves every file as it was:
// no folder made, nothing written through a link, no temporary file left.
TEST_P(Refusals, LeaveEveryFileAsItWas) {
    const Refused& c = GetParam();
    Scratch scratch;
    // Runs before the snapshot, so the links, pipes and files a row needs count as part of the
    // state that must survive.
    if (c.prepare) c.prepare(scratch);
    const std::string target = scratch.place(c.target), store = scratch.place(c.store);
    const std::string message = scratch.place(c.message);
    const auto before = snapshot(scratch.root);
    // Both passes share one scratch folder. The second starts from the same state because the
    // first has just checked that its refused write changed nothing.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "with --force" : "without --force");
        // The condition is the whole of "force && c.forceAllows". For AnExistingFile that gives
        // the message without force and an empty string with it; for the other rows it gives the
        // message both times.
        const std::string expected = force && c.forceAllows ? "" : message;
        EXPECT_EQ(ExportFile::refusal(target, force, store), expected);
        // A write that is allowed would replace the target and rightly differ from the snapshot,
        // so only refused ones are tried.
        if (!expected.empty()) {
            EXPECT_EQ(ExportFile::write(target, "exported", force, store), expected);
            EXPECT_EQ(snapshot(scratch.root), before);
        }
    }
}

// The first field becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. Messages are compared whole, and they repeat the path as the caller
// spelled it: "@/data/." stays "@/data/." in the answer.
INSTANTIATE_TEST_SUITE_P(
    ExportFile, Refusals,
    ::testing::Values(
        Refused{"AnEmptyPath", "", "the path to write to is empty"},
        Refused{"AMissingFolder", "@/gone/out.csv", "the folder @/gone does not exist"},
        Refused{"AMissingFolderTwoDeep", "@/gone/deeper/out.csv", "the folder @/gone/deeper does not exist"},
        Refused{"AFileForAFolder", "@/victim.txt/out.csv", "@/victim.txt is not a folder"},
        Refused{"AFolder", "@/data", "@/data is a folder"},
        Refused{"AFolderWithASlash", "@/data/", "@/data/ is a folder"},
        Refused{"AFolderAsDot", "@/data/.", "@/data/. is a folder"},
        Refused{"ASymlinkToAFile", "@/out.csv", "@/out.csv is a symlink",
                [](const Scratch& s) { s.link("@/victim.txt", "@/out.csv"); }},
        Refused{"ADanglingSymlink", "@/out.csv", "@/out.csv is a symlink",
                [](const Scratch& s) { s.link("@/nowhere.csv", "@/out.csv"); }},
        Refused{"ASymlinkToAFolder", "@/out", "@/out is a symlink",
                [](const Scratch& s) { s.link("@/data", "@/out"); }},
        Refused{"AFifo", "@/pipe", "@/pipe is a named pipe (FIFO), not a regular file",
                [](const Scratch& s) { ASSERT_EQ(::mkfifo(s.place("@/pipe").c_str(), 0600), 0); }},
        Refused{"ASocket", "@/socket", "@/socket is a socket, not a regular file",
                [](const Scratch& s) { testsupport::makeSocket(s.place("@/socket")); }},
        Refused{"TheStore", "@/data/prefs.sqlite", "@/data/prefs.sqlite is the game's progress store"},
        Refused{"TheStoreByAnotherSpelling", "@/data/../data/./prefs.sqlite",
                "@/data/../data/./prefs.sqlite is the game's progress store"},
        Refused{"TheJournal", "@/data/prefs.sqlite-journal",
                "@/data/prefs.sqlite-journal is the -journal file of the game's progress store"},
        // Not there now, but SQLite would read them when they are.
        Refused{"TheWal", "@/data/prefs.sqlite-wal",
                "@/data/prefs.sqlite-wal is the -wal file of the game's progress store"},
        Refused{"TheShm", "@/data/prefs.sqlite-shm",
                "@/data/prefs.sqlite-shm is the -shm file of the game's progress store"},
        Refused{"AHardLinkToTheStore", "@/copy.csv", "@/copy.csv is the game's progress store",
                [](const Scratch& s) { ASSERT_EQ(::link(s.store.c_str(), s.place("@/copy.csv").c_str()), 0); }},
        Refused{"AHardLinkToTheJournal", "@/copy.csv", "@/copy.csv is the -journal file of the game's progress store",
                [](const Scratch& s) {
                    // The hard link shares the journal's inode but nothing of its name, so
                    // comparing paths could not catch it; the files themselves have to be
                    // compared.
                    ASSERT_EQ(::link((s.store + "-journal").c_str(), s.place("@/copy.csv").c_str()), 0);
                }},
        Refused{"AMissingCompanionByAnotherSpelling", "@/data//./prefs.sqlite-shm",
                "@/data//./prefs.sqlite-shm is the -shm file of the game's progress store"},
        Refused{"TheStoreThroughALinkedFolder", "@/alias/prefs.sqlite",
                "@/alias/prefs.sqlite is the game's progress store",
                [](const Scratch& s) { s.link("@/data", "@/alias"); }},
        Refused{"AMissingCompanionThroughALinkedFolder", "@/alias/prefs.sqlite-wal",
                "@/alias/prefs.sqlite-wal is the -wal file of the game's progress store",
                [](const Scratch& s) { s.link("@/data", "@/alias"); }},
        // A store that is a link has its journal where the link leads.
        Refused{"TheJournalWhereALinkedStoreLeads", "@/data/prefs.sqlite-journal",
                "@/data/prefs.sqlite-journal is the -journal file of the game's progress store",
                [](const Scratch& s) { s.link("@/data/prefs.sqlite", "@/store-link.sqlite"); }, "@/store-link.sqlite"},
        Refused{"TheJournalBesideALinkedStore", "@/store-link.sqlite-journal",
                "@/store-link.sqlite-journal is the -journal file of the game's progress store",
                [](const Scratch& s) { s.link("@/data/prefs.sqlite", "@/store-link.sqlite"); }, "@/store-link.sqlite"},
        // The family's damaged progress, moved aside for them to rescue.
        Refused{"AStoreMovedAside", "@/data/prefs.sqlite.bad-20270103T101500Z",
                "@/data/prefs.sqlite.bad-20270103T101500Z is saved progress the game moved aside",
                [](const Scratch& s) { testsupport::writeBytes(s.place("@/data/prefs.sqlite.bad-20270103T101500Z"), "old"); }},
        Refused{"AJournalMovedAside", "@/alias/prefs.sqlite.bad-20270103T101500Z-journal",
                "@/alias/prefs.sqlite.bad-20270103T101500Z-journal is saved progress the game moved aside",
                [](const Scratch& s) { s.link("@/data", "@/alias"); }},
        Refused{"AnExistingFile", "@/victim.txt", "@/victim.txt exists; add --force to replace it", nullptr,
                "@/data/prefs.sqlite", true}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// The counterpart of the refusal table: a guard that matched on the file name alone, or on the
// store's name as a prefix, would pass every refusal there and fail here.
TEST(ExportFile, AllowsNewFilesAndFilesNamedLikeTheStoreElsewhere) {
    Scratch scratch;
    scratch.link("@/data", "@/alias");
    fs::create_directory(scratch.root + "/other");
    writeBytes(scratch.root + "/other/prefs.sqlite", "another game's");
    for (const std::string target : {"@/out.csv", "@/alias/out.csv", "@/prefs.sqlite", "@/data/prefs.sqlite.csv",
                                     "@/data/prefs.sqlite-journal.csv"}) {
        EXPECT_EQ(ExportFile::refusal(scratch.place(target), false, scratch.store), "") << target;
    }
    // This file exists, so force is needed to get past the "exists" refusal and show that the
    // store's name in another folder is no obstacle.
    EXPECT_EQ(ExportFile::refusal(scratch.root + "/other/prefs.sqlite", true, scratch.store), "");
    EXPECT_EQ(ExportFile::refusal(scratch.store + ".csv", false, ""), "") << "no store to guard";
}

namespace {

// Runs the same expectations for each way of putting the finished file in place, so callers see
// one result whichever way is used.
class Placing : public ::testing::TestWithParam<ExportFile::Way> {};

std::string wayName(const ::testing::TestParamInfo<ExportFile::Way>& info) {
    // There is no default case, so a compiler can warn when a new way is not listed. The "?" after
    // the switch is not a valid test name, and GoogleTest would reject it.
    switch (info.param) {
    case ExportFile::Way::NoReplaceRename: return "NoReplaceRename";
    case ExportFile::Way::Link: return "Link";
    case ExportFile::Way::Reserve: return "Reserve";
    }
    return "?";
}

} // namespace

TEST_P(Placing, LeavesExactlyTheTargetWithTheUsersUsualMode) {
    Scratch scratch;
    fs::create_directory(scratch.root + "/out");
    // With this umask an ordinary new file, asked for as 0666, ends up 0640, the mode expected
    // below; a private 0600 temporary file moved into place unchanged would fail. The umask
    // belongs to the whole process, so it is put back before the first ASSERT can leave the test.
    const mode_t before = ::umask(027);
    const std::string error =
        ExportFile::write(scratch.root + "/out/report.csv", "a,b\n1,2\n", false, scratch.store, GetParam());
    ::umask(before);
    ASSERT_EQ(error, "");
    EXPECT_EQ(scratch.names("@/out"), std::vector<std::string>{"report.csv"}) << "no temporary file is left";
    EXPECT_EQ(readBytes(scratch.root + "/out/report.csv"), "a,b\n1,2\n");
    EXPECT_EQ(fs::status(scratch.root + "/out/report.csv").permissions(), fs::perms(0640));
}

// Another program makes the file while ours is being written: before the
// last look at the target, or after it and before the rename.
TEST_P(Placing, NeverReplacesAFileThatAppearedMeanwhile) {
    // Each moment gets its own Scratch, since the first round leaves a file at the target.
    for (const ExportFile::Step when : {ExportFile::Step::Written, ExportFile::Step::Checked}) {
        Scratch scratch;
        fs::create_directory(scratch.root + "/out");
        const std::string target = scratch.root + "/out/report.csv";
        const std::string error =
            ExportFile::write(target, "ours", false, scratch.store, GetParam(), [&](ExportFile::Step step) {
                // At Written the coming look can still find the file. At Checked that look is
                // over, so the placing step itself must fail on an existing name, and the error
                // must still read the same.
                if (step == when) writeBytes(target, "theirs");
            });
        SCOPED_TRACE(when == ExportFile::Step::Written ? "before the last look" : "after the last look");
        EXPECT_EQ(error, target + " exists; add --force to replace it");
        EXPECT_EQ(readBytes(target), "theirs");
        EXPECT_EQ(scratch.names("@/out"), std::vector<std::string>{"report.csv"}) << "no temporary file is left";
    }
}

INSTANTIATE_TEST_SUITE_P(ExportFile, Placing,
                         ::testing::Values(ExportFile::Way::NoReplaceRename, ExportFile::Way::Link,
                                           ExportFile::Way::Reserve),
                         wayName);

// Replaced in one rename: the old file is never cut short or written into,
// so a second name of it still reads the old bytes.
TEST(ExportFile, ForceReplacesTheFileWholeByANewOne) {
    Scratch scratch;
    const std::string target = scratch.root + "/report.csv", second = scratch.root + "/kept.csv";
    writeBytes(target, "the old report, longer than the new one");
    // A second name for the old inode. Had write() truncated the file and filled it again,
    // kept.csv would read "new" as well.
    ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
    ASSERT_EQ(ExportFile::write(target, "new", true, scratch.store), "");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(readBytes(second), "the old report, longer than the new one");
    // The whole root is listed, with the data folder and victim.txt that Scratch made, so a
    // leftover temporary file would show as a fifth name.
    EXPECT_EQ(scratch.names("@"), (std::vector<std::string>{"data", "kept.csv", "report.csv", "victim.txt"}));
}

TEST(ExportFile, ALinkPlantedWhileWritingIsRefusedEvenWithForce) {
    Scratch scratch;
    const std::string target = scratch.root + "/report.csv";
    const std::string error = ExportFile::write(target, "ours", true, scratch.store, {}, [&](ExportFile::Step step) {
        // The target is free when write() starts, so only a later look can find this link. Force
        // does not help, as it allows replacing a regular file only.
        if (step == ExportFile::Step::Written) scratch.link("@/victim.txt", "@/report.csv");
    });
    EXPECT_EQ(error, target + " is a symlink");
    EXPECT_EQ(readBytes(scratch.victim), "precious");
    EXPECT_TRUE(fs::is_symlink(target)) << "theirs, left alone";
    EXPECT_EQ(scratch.names("@"), (std::vector<std::string>{"data", "report.csv", "victim.txt"}));
}

// The folder reached through a link is swapped for another meanwhile: the
// file would land somewhere never looked at.
TEST(ExportFile, AFolderSwappedWhileWritingIsRefused) {
    Scratch scratch;
    fs::create_directory(scratch.root + "/first");
    scratch.link("@/first", "@/alias");
    const std::string target = scratch.root + "/alias/report.csv";
    const std::string error = ExportFile::write(target, "ours", false, scratch.store, {}, [&](ExportFile::Step step) {
        // The swap must happen once, at this step. The old link is removed first because symlink()
        // fails on a name that is taken; unlink() removes the link and leaves the folder it led
        // to.
        if (step != ExportFile::Step::Written) return;
        ::unlink(scratch.place("@/alias").c_str());
        scratch.link("@/data", "@/alias");
    });
    EXPECT_EQ(error, "the folder " + scratch.root + "/alias was replaced while " + target + " was being saved");
    // Neither folder may keep anything: not the one the link led to at the start, nor the one it
    // leads to now.
    EXPECT_TRUE(fs::is_empty(scratch.root + "/first"));
    EXPECT_EQ(scratch.names("@/data"), (std::vector<std::string>{"prefs.sqlite", "prefs.sqlite-journal"}));
}

TEST(ExportFile, AFailedWriteOrRenameLeavesNoTemporaryFile) {
    Scratch scratch;
    fs::create_directory(scratch.root + "/out");
    const std::string target = scratch.root + "/out/report.csv";
    {
        // Files may grow to 4 bytes only, as on a disk about to fill.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored above because its default action ends the process; ignored, a write
        // past the limit fails with an error that can be reported.
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
        // without special rights.
        small.rlim_cur = 4;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The text is 20 bytes against a limit of 4, so the write fails part way. Limit and signal
        // handler apply to the whole process, test output included, so both are restored before
        // anything is checked.
        const std::string error = ExportFile::write(target, "more than four bytes", false, scratch.store);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(error, "cannot save " + target + ": the file is larger than this system allows");
        EXPECT_TRUE(fs::is_empty(scratch.root + "/out"));
    }
    // A folder put in the way after the last look: the rename fails.
    const std::string error = ExportFile::write(target, "ours", true, scratch.store, {}, [&](ExportFile::Step step) {
        // The failed write above left the target free, so the folder can be made here. Force is
        // on, yet rename() cannot put a file over a directory.
        if (step == ExportFile::Step::Checked) fs::create_directory(target);
    });
    // rfind() from position 0 tests for a prefix. The rest of the message is left open, and is
    // printed if the check fails.
    EXPECT_EQ(error.rfind("cannot save " + target + ": ", 0), 0u) << error;
    // The one name left is the folder just put in the way, so the finished temporary file was
    // removed after the rename failed.
    EXPECT_EQ(scratch.names("@/out"), std::vector<std::string>{"report.csv"});
    EXPECT_TRUE(fs::is_directory(target));
}
