// In the game's own data folder, what the title is told when the store is
// left alone because of what sits beside it or where a link there leads:
// the same sentence as for any store kept only in memory, and nothing saved.
#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/TestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::SqlitePrefs;

std::string memoryNotice() {
    engine::Log quiet([](engine::LogLevel, std::string_view) {});
    return SqlitePrefs::open("", quiet).notice;
}

struct Beside {
    const char* name;
    void (*make)(const testsupport::TempFolder& scratch, const std::string& store);
};

class SqlitePrefsLeftAlone : public ::testing::TestWithParam<Beside> {};

} // namespace

TEST_P(SqlitePrefsLeftAlone, PlaysFromMemoryWithTheTitlesNotice) {
    testsupport::TempFolder scratch;
    const std::string store = scratch.file("prefs.sqlite");
    GetParam().make(scratch, store);
    engine::Log quiet([](engine::LogLevel, std::string_view) {});
    const auto opened = SqlitePrefs::open(store, quiet, SqlitePrefs::Location::Default);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_FALSE(opened.savesToDisk);
    EXPECT_EQ(opened.notice, memoryNotice());
    EXPECT_FALSE(memoryNotice().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SqlitePrefsLeftAlone,
                         ::testing::Values(Beside{"JournalFifo",
                                                  [](const testsupport::TempFolder&, const std::string& store) {
                                                      ASSERT_EQ(::mkfifo((store + "-journal").c_str(), 0644), 0);
                                                  }},
                                           Beside{"LinkToAText",
                                                  [](const testsupport::TempFolder& scratch, const std::string& store) {
                                                      testsupport::writeBytes(scratch.file("notes.txt"),
                                                                              "7 x 8 = 56\n");
                                                      fs::create_symlink(scratch.file("notes.txt"), store);
                                                  }}),
                         [](const ::testing::TestParamInfo<Beside>& info) { return std::string(info.param.name); });
