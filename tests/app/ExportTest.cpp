// The exports as a user runs them: the whole program on scratch files.
#include "tests/app/ProgramProcess.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// A store holding some games of the 3 and 7 times tables, made once for all
// the tests here: the exports only read it, and the tests check that they do.
struct PlayedStore {
    testsupport::TempFolder folder{"mj-export-store"};
    std::string path = folder.file("prefs.sqlite");
    PlayedStore() {
        const auto r = testsupport::runProgramProcess(
            MJ_PROGRAM_PATH,
            {"--headless", "--tables", "3,7", "--seed", "4", "--autoplay", "0.6", "--frames", "5000", "--prefs", path});
        EXPECT_EQ(r.status, 0) << r.err;
    }
};

const PlayedStore& played() {
    static const PlayedStore store;
    return store;
}

testsupport::ProgramProcess::Ending exportTo(const std::string& store, const std::string& option,
                                             const std::string& target, bool force = false) {
    std::vector<std::string> args = {"--prefs", store, option, target};
    if (force) args.push_back("--force");
    return testsupport::runProgramProcess(MJ_PROGRAM_PATH, args);
}

std::size_t rowsIn(const std::string& store) {
    engine::Log log;
    const auto read = engine::SqlitePrefs::openReadOnly(store, log);
    return read.values ? read.values->answers().rows().size() : 0;
}

// Lines of a CSV file that start with `kind,`.
std::size_t linesOfKind(const std::string& csv, const std::string& kind) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = std::min(csv.find('\n', at), csv.size());
        if (csv.compare(at, kind.size() + 1, kind + ",") == 0) ++n;
        at = end + 1;
    }
    return n;
}

} // namespace

// Each export writes what the store holds, names the file it wrote, and
// leaves the store, and the folder it wrote in, as they were but for the file.
TEST(Export, EachExportWritesTheStoresRecordAndChangesNothingElse) {
    const PlayedStore& store = played();
    const std::size_t rows = rowsIn(store.path);
    ASSERT_GT(rows, 10u) << "the games were recorded";
    const auto storeBefore = testsupport::snapshot(store.folder.path());
    testsupport::TempFolder out("mj-export-out");
    for (const char* name : {"record.csv", "statements.json", "report.png"}) {
        const std::string option = std::string(name) == "record.csv"        ? "--export-csv"
                                   : std::string(name) == "statements.json" ? "--export-xapi"
                                                                            : "--export-report";
        const std::string target = out.file(name);
        const auto r = exportTo(store.path, option, target);
        ASSERT_EQ(r.status, 0) << option << ": " << r.err;
        EXPECT_NE((r.out + r.err).find(target), std::string::npos) << "says where it went: " << r.out << r.err;
        ASSERT_TRUE(readBytes(target)) << option;
    }
    EXPECT_EQ(testsupport::snapshot(store.folder.path()), storeBefore) << "the exports only read the store";
    // Nothing but the three files, no temporary left behind.
    EXPECT_EQ(testsupport::snapshot(out.path()).size(), 3u);

    const std::string csv = *readBytes(out.file("record.csv"));
    EXPECT_EQ(linesOfKind(csv, "answer"), rows);
    EXPECT_EQ(linesOfKind(csv, "fact"), 156u);
    const std::string png = *readBytes(out.file("report.png"));
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    // One statement a row, read with SQLite's own JSON functions.
    const std::string json = *readBytes(out.file("statements.json"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT json_valid(?1), json_array_length(?1)", -1, &q, nullptr), SQLITE_OK);
    sqlite3_bind_text(q, 1, json.data(), int(json.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 1);
    EXPECT_EQ(std::size_t(sqlite3_column_int64(q, 1)), rows);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// A store being played on is exported from as it stands: the game holds it
// and keeps saving, and the export neither waits for it nor disturbs it.
TEST(Export, WorksWhileTheGamePlaysOnTheStore) {
    testsupport::TempFolder scratch("mj-export-live");
    const std::string store = scratch.file("prefs.sqlite");
    testsupport::ProgramProcess game(MJ_PROGRAM_PATH, {"--headless", "--tables", "4", "--seed", "3", "--autoplay",
                                                       "0.5", "--log-commits", "--prefs", store});
    // Once an answer is on disk, the store holds a record to export.
    bool answered = false;
    for (int i = 0; i < 400 && !answered; ++i) {
        const auto line = game.readErrorLine(std::chrono::seconds(30));
        ASSERT_TRUE(line) << "the game commits: " << game.errSoFar();
        answered = line->find(" answer=") != std::string::npos;
    }
    ASSERT_TRUE(answered);
    const auto r = exportTo(store, "--export-csv", scratch.file("now.csv"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(linesOfKind(readBytes(scratch.file("now.csv")).value_or(""), "answer"), 1u);
    game.kill();
    const auto ended = game.finish();
    EXPECT_FALSE(ended.timedOut);
}

namespace {

// A path an export must not write: how the scratch folder is made ready,
// and the path given.
struct Refused {
    const char* label;
    std::function<std::string(const testsupport::TempFolder& at, const std::string& store)> target;
    bool force = false;
};

std::string prepared(const testsupport::TempFolder& at, const char* name, const std::function<void(const std::string&)>& make) {
    const std::string path = at.file(name);
    make(path);
    return path;
}

class ExportRefuses : public ::testing::TestWithParam<Refused> {};

} // namespace

// Refused with status 2 and a message naming the path, before anything is
// written: the target, the store and the folder are as they were.
TEST_P(ExportRefuses, WithStatus2AndLeavesEverythingAsItWas) {
    const Refused& c = GetParam();
    testsupport::TempFolder at("mj-export-refused");
    const std::string store = at.file("prefs.sqlite");
    ASSERT_TRUE(std::filesystem::copy_file(played().path, store));
    const std::string target = c.target(at, store);
    const auto before = testsupport::snapshot(at.path());
    for (const char* option : {"--export-csv", "--export-xapi"}) {
        const auto r = exportTo(store, option, target, c.force);
        EXPECT_EQ(r.status, 2) << option << ": " << r.err;
        EXPECT_EQ(r.err.rfind("multiplyjump: ", 0), 0u) << r.err;
        // The file, or the missing folder it would go in.
        const std::filesystem::path named(target);
        EXPECT_TRUE(r.err.find(named.filename().string()) != std::string::npos ||
                    r.err.find(named.parent_path().filename().string()) != std::string::npos)
            << "names the path: " << r.err;
        EXPECT_EQ(testsupport::snapshot(at.path()), before) << option;
    }
}

INSTANTIATE_TEST_SUITE_P(
    App, ExportRefuses,
    ::testing::Values(
        Refused{"MissingFolder", [](auto& at, auto&) { return at.file("no-such-folder/record.csv"); }},
        Refused{"MissingFolderForced", [](auto& at, auto&) { return at.file("no-such-folder/record.csv"); }, true},
        Refused{"Folder", [](auto& at, auto&) {
                    return prepared(at, "a-folder", [](const std::string& p) { std::filesystem::create_directory(p); });
                }},
        Refused{"SymlinkToAFile", [](auto& at, auto&) {
                    writeBytes(at.file("kept.txt"), "keep me");
                    return prepared(at, "link.csv", [&](const std::string& p) { std::filesystem::create_symlink(at.file("kept.txt"), p); });
                }, true},
        Refused{"DanglingSymlink", [](auto& at, auto&) {
                    return prepared(at, "dangling.csv", [&](const std::string& p) { std::filesystem::create_symlink(at.file("nowhere"), p); });
                }, true},
        Refused{"Fifo", [](auto& at, auto&) {
                    return prepared(at, "pipe.csv", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); });
                }, true},
        Refused{"TheStore", [](auto&, auto& store) { return store; }, true},
        Refused{"TheStoresJournal", [](auto&, auto& store) {
                    writeBytes(store + "-journal", "");
                    return store + "-journal";
                }, true},
        Refused{"TheStoresWal", [](auto&, auto& store) {
                    writeBytes(store + "-wal", "");
                    return store + "-wal";
                }, true},
        Refused{"TheStoresShm", [](auto&, auto& store) { return store + "-shm"; }, true},
        Refused{"AHardLinkToTheStore", [](auto& at, auto& store) {
                    return prepared(at, "other-name.csv", [&](const std::string& p) { ASSERT_EQ(::link(store.c_str(), p.c_str()), 0); });
                }, true},
        Refused{"TheStoreThroughALinkedFolder", [](auto& at, auto&) {
                    std::filesystem::create_directory_symlink(at.path(), at.file("same"));
                    return at.file("same/prefs.sqlite");
                }, true},
        Refused{"AnExistingFileWithoutForce", [](auto& at, auto&) {
                    return prepared(at, "old.csv", [](const std::string& p) { writeBytes(p, "last week's report"); });
                }}),
    [](const auto& info) { return std::string(info.param.label); });

// --force is the user's word that an existing file may go, and only that.
TEST(Export, ForceReplacesAnExistingRegularFile) {
    testsupport::TempFolder at("mj-export-force");
    const std::string target = at.file("old.csv");
    writeBytes(target, "last week's report");
    const auto r = exportTo(played().path, "--export-csv", target, true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesOfKind(readBytes(target).value_or(""), "fact"), 156u);
    EXPECT_EQ(testsupport::snapshot(at.path()).size(), 1u) << "no temporary left beside it";
}
