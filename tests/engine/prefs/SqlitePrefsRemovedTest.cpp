// The store's file or folder taken away while the game has it open: SQLite
// could go on writing into a file without a name, so the store must see it,
// save nowhere, say so once, and make nothing in its place.
#include "LogRecorder.h"
#include "tests/support/TempFolder.h"
#include "TestFiles.h"
#include "engine/prefs/SqlitePrefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::LogRecorder;
using testsupport::TempFolder;

// The sentence a store kept only in memory gives the player when it opens.
std::string memoryNotice() {
    LogRecorder quiet;
    return SqlitePrefs::open("", quiet.log()).notice;
}

void renameOrFail(const std::string& from, const std::string& to) {
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from << " -> " << to;
}

// A store in a folder of its own, with what it tells the game recorded.
struct OpenStore {
    explicit OpenStore(const TempFolder& scratch)
        : folder(scratch.file("save")), path(folder + "/prefs.sqlite") {
        auto opened = SqlitePrefs::open(path, recorder.log());
        owned = std::move(opened.store);
        store = dynamic_cast<SqlitePrefs*>(owned.get());
        if (store == nullptr) return;
        store->setCommitListener(
            [this](const SqlitePrefs::Committed&, const SqlitePrefs::CommittedAnswers&) { ++commits; });
        store->setNoticeListener([this](const std::string& notice) { notices.push_back(notice); });
    }
    std::string folder;
    std::string path;
    LogRecorder recorder;
    std::unique_ptr<PrefsStore> owned;
    SqlitePrefs* store = nullptr;
    int commits = 0;
    std::vector<std::string> notices;
};

struct Removal {
    std::string name;
    // What happens to the store while the game runs; `aside` is a free name
    // in the test's folder.
    std::function<void(const OpenStore& open, const std::string& aside)> fault;
    // How the one warning names it.
    std::function<std::string(const OpenStore& open)> named;
};

void PrintTo(const Removal& row, std::ostream* out) { *out << row.name; }

class SqlitePrefsRemoved : public ::testing::TestWithParam<Removal> {
protected:
    TempFolder scratch;
};

} // namespace

TEST_P(SqlitePrefsRemoved, SavesNowhereWarnsOnceAndMakesNothingInItsPlace) {
    const Removal& row = GetParam();
    OpenStore open(scratch);
    ASSERT_NE(open.store, nullptr) << open.recorder.dump();
    open.store->setInt("stars", 1);
    ASSERT_EQ(open.commits, 1);
    const std::string aside = scratch.file("aside");
    row.fault(open, aside);
    // Whatever now has the name, and whatever was moved away, as they were.
    const std::string movedFile = fs::is_directory(aside) ? aside + "/prefs.sqlite" : aside;
    const auto atPath = testsupport::readBytes(open.path);
    const auto movedAway = testsupport::readBytes(movedFile);

    open.store->setInt("stars", 2);
    open.store->setInt("jumps", 5);
    open.store->setInt("jumps", 6);
    EXPECT_EQ(open.commits, 1) << "no save may be claimed";
    EXPECT_TRUE(open.store->saveFailing());
    EXPECT_EQ(open.store->unsavedCount(), 2u);
    EXPECT_EQ(open.store->getInt("jumps"), 6) << "the game plays on from memory";
    EXPECT_EQ(open.notices, std::vector<std::string>{memoryNotice()});
    open.owned.reset(); // the last chance to save finds the same
    const auto warnings = open.recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << open.recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr(open.path));
    EXPECT_THAT(warnings[0], HasSubstr(row.named(open)));
    EXPECT_EQ(open.recorder.count(LogLevel::Info), 0u) << open.recorder.dump();

    EXPECT_EQ(testsupport::readBytes(open.path), atPath) << "nothing made or written at the path";
    EXPECT_EQ(testsupport::readBytes(movedFile), movedAway) << "nothing written into the file that was moved away";
    EXPECT_FALSE(testsupport::exists(open.path + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SqlitePrefsRemoved,
    ::testing::Values(
        Removal{"FileRemoved",
                [](const OpenStore& open, const std::string&) { ASSERT_EQ(std::remove(open.path.c_str()), 0); },
                [](const OpenStore&) { return "the file was removed while the game was running"; }},
        Removal{"FolderRemoved", [](const OpenStore& open, const std::string&) { fs::remove_all(open.folder); },
                [](const OpenStore& open) { return "its folder " + open.folder + " was removed"; }},
        Removal{"FolderMovedAway",
                [](const OpenStore& open, const std::string& aside) { renameOrFail(open.folder, aside); },
                [](const OpenStore& open) { return "its folder " + open.folder + " was removed"; }},
        // A second copy of the game may start a fresh store at the free name:
        // it is locked by that copy, and not this store's to write.
        Removal{"AnotherStoreInItsPlace",
                [](const OpenStore& open, const std::string& aside) {
                    renameOrFail(open.path, aside);
                    LogRecorder other;
                    auto second = SqlitePrefs::open(open.path, other.log());
                    ASSERT_TRUE(second.savesToDisk) << other.dump();
                    second.store->setInt("stars", 9);
                },
                [](const OpenStore&) { return "another file took its place"; }}),
    [](const ::testing::TestParamInfo<Removal>& info) { return info.param.name; });

// A folder moved away and back (to the wastebasket and out again) is the
// same folder with the same file: saving goes on there, everything kept
// in memory in one commit.
TEST(SqlitePrefsRemovedAndBack, SavesAgainWhenThePathNamesTheSameFileAgain) {
    TempFolder scratch;
    OpenStore open(scratch);
    ASSERT_NE(open.store, nullptr) << open.recorder.dump();
    open.store->setInt("stars", 1);
    const std::string aside = scratch.file("wastebasket");
    renameOrFail(open.folder, aside);
    open.store->setInt("stars", 2);
    open.store->setInt("jumps", 5);
    EXPECT_TRUE(open.store->saveFailing());
    renameOrFail(aside, open.folder);
    open.store->setInt("level", 3);
    EXPECT_FALSE(open.store->saveFailing());
    EXPECT_EQ(open.store->unsavedCount(), 0u);
    EXPECT_EQ(open.commits, 2);
    EXPECT_EQ(open.notices, (std::vector<std::string>{memoryNotice(), ""}));
    EXPECT_EQ(open.recorder.count(LogLevel::Warning), 1u) << open.recorder.dump();
    const auto infos = open.recorder.lines(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u) << open.recorder.dump();
    EXPECT_THAT(infos[0], HasSubstr("works again"));
    open.owned.reset();

    LogRecorder look;
    const auto stored = SqlitePrefs::openReadOnly(open.path, look.log());
    ASSERT_NE(stored.values, nullptr) << stored.refusal;
    EXPECT_EQ(stored.values->keys(), (std::vector<std::string>{"jumps", "level", "stars"}));
    EXPECT_EQ(stored.values->getInt("stars"), 2);
    EXPECT_EQ(stored.values->getInt("jumps"), 5);
    EXPECT_EQ(stored.values->getInt("level"), 3);
}
