/*
 * Checks how a screenshot gets its file name: the stem made from a time, the hidden temporary file
 * that takes the picture, and the claim that moves it to the first free name. Each test that
 * touches the disk works in a scratch folder, which is removed when the test ends. The claiming
 * tests first put other files under the wanted names, then hand over a temporary file and look at
 * what the folder holds. They run once for each way of claiming listed at the end.
 */
#include "app/ScreenshotFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// std::tm counts years from 1900 and months from 0, so 24 December 2026 is stored as year 126,
// month 11, day 24.
std::tm moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the folder's real name over the six X's, so it needs a string that can be
        // changed.
        std::string pattern = (fs::temp_directory_path() / "mj-shotfile-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(path); }
    std::string file(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is returned.
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
    // A written picture waiting for its name.
    std::string picture(const std::string& text) const {
        const auto made = app::ScreenshotFile::makeTemporary(path);
        // An EXPECT, since gtest's ASSERT can't be used in a function that returns a value.
        EXPECT_NE(made.path, "") << made.error;
        std::ofstream(made.path) << text;
        return made.path;
    }
    // The directory iterator lists hidden files too, so a temporary file left behind raises this
    // number.
    std::size_t count() const {
        return std::size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
    std::string path;
};

class Claiming : public ::testing::TestWithParam<app::ScreenshotFile::Way> {};

} // namespace

TEST(ScreenshotFile, NamesSayTheMomentWithEveryDigit) {
    EXPECT_EQ(app::ScreenshotFile::stem(moment(2026, 12, 24, 10, 15, 0)), "multiplyjump-20261224-101500");
    EXPECT_EQ(app::ScreenshotFile::stem(moment(2027, 1, 2, 3, 4, 5)), "multiplyjump-20270102-030405");
    EXPECT_EQ(app::ScreenshotFile::stem(moment(2026, 12, 31, 23, 59, 59)), "multiplyjump-20261231-235959");
    // The first attempt is the plain name and the second is -2, so -1 is not used.
    EXPECT_EQ(app::ScreenshotFile::name("s", 1), "s.png");
    EXPECT_EQ(app::ScreenshotFile::name("s", 2), "s-2.png");
    EXPECT_EQ(app::ScreenshotFile::name("s", 10), "s-10.png");
}

TEST(ScreenshotFile, TemporaryFilesAreNewHiddenAndEmpty) {
    ScratchFolder folder;
    const auto a = app::ScreenshotFile::makeTemporary(folder.path);
    const auto b = app::ScreenshotFile::makeTemporary(folder.path);
    ASSERT_NE(a.path, "") << a.error;
    ASSERT_NE(b.path, "") << b.error;
    EXPECT_NE(a.path, b.path);
    EXPECT_EQ(fs::path(a.path).parent_path(), fs::path(folder.path));
    EXPECT_EQ(fs::path(a.path).filename().string()[0], '.');
    EXPECT_EQ(fs::file_size(a.path), 0u);
    const auto nowhere = app::ScreenshotFile::makeTemporary(folder.path + "/missing");
    EXPECT_EQ(nowhere.path, "");
    EXPECT_NE(nowhere.error, "");
}

TEST_P(Claiming, TakesTheFirstFreeNameAndNeverReplacesAFile) {
    ScratchFolder folder;
    const std::string stem = "multiplyjump-20261224-101500";
    const std::string first = folder.file(stem + ".png", "someone else's");
    const std::string third = folder.file(stem + "-3.png", "also theirs");

    // Names 1 and 3 are taken, so the first claim lands on 2; the second finds 1, 2 and 3 taken
    // and lands on 4.
    const std::string one = folder.picture("picture one");
    const auto a = app::ScreenshotFile::claim(one, folder.path, stem, GetParam());
    EXPECT_EQ(a.path, folder.path + "/" + stem + "-2.png") << a.error;
    EXPECT_EQ(contents(a.path), "picture one");
    const std::string two = folder.picture("picture two");
    const auto b = app::ScreenshotFile::claim(two, folder.path, stem, GetParam());
    EXPECT_EQ(b.path, folder.path + "/" + stem + "-4.png") << "-3 is taken too: " << b.error;
    EXPECT_EQ(contents(b.path), "picture two");

    EXPECT_EQ(contents(first), "someone else's");
    EXPECT_EQ(contents(third), "also theirs");
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(two));
    EXPECT_EQ(folder.count(), 4u) << "no temporary file is left behind";

    const std::string free = folder.picture("picture three");
    EXPECT_EQ(app::ScreenshotFile::claim(free, folder.path, "multiplyjump-20261224-101501", GetParam()).path,
              folder.path + "/multiplyjump-20261224-101501.png")
        << "a free name has no number";
}

TEST_P(Claiming, GivesUpWhenEveryNameIsTakenAndLeavesEveryFileAlone) {
    ScratchFolder folder;
    const std::string stem = "multiplyjump-20261224-101500";
    // Takes every name a claim may try, each file holding its own attempt number, so that a
    // replaced file would show by its text.
    for (int n = 1; n <= app::ScreenshotFile::kMaxAttempts; ++n)
        folder.file(app::ScreenshotFile::name(stem, n), std::to_string(n));
    const std::string picture = folder.picture("mine");
    const auto result = app::ScreenshotFile::claim(picture, folder.path, stem, GetParam());
    EXPECT_EQ(result.path, "");
    EXPECT_NE(result.error.find("is taken"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(picture)) << "the temporary file goes";
    EXPECT_EQ(folder.count(), std::size_t(app::ScreenshotFile::kMaxAttempts));
    EXPECT_EQ(contents(folder.path + "/" + stem + ".png"), "1");
    EXPECT_EQ(contents(folder.path + "/" + stem + "-1000.png"), "1000");
}

// Both ways must give the same results, so every Claiming test runs with each.
INSTANTIATE_TEST_SUITE_P(ScreenshotFile, Claiming,
                         ::testing::Values(app::ScreenshotFile::Way::Link, app::ScreenshotFile::Way::Reserve),
                         [](const ::testing::TestParamInfo<app::ScreenshotFile::Way>& info) {
                             return std::string(info.param == app::ScreenshotFile::Way::Link ? "HardLink"
                                                                                             : "ReserveThenRename");
                         });
