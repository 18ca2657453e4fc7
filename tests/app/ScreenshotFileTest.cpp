/*
 * Follows a screenshot's file from temporary to final name: a temporary file is made, the
 * picture's bytes go in through its descriptor, and claim() gives it the first free name built
 * from a time stem and a number. Each test that touches the disk works in a ScratchFolder of its
 * own, which plants files in the way, makes written temporaries and counts what is left. The
 * Claiming tests run once per Placing row, so every way of giving the name has to meet the same
 * expectations.
 */
#include "app/screenshots/ScreenshotFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// std::tm counts years from 1900 and months from 0, so 24 December 2026 is stored as tm_year 126
// and tm_mon 11.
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

// A file that can't be opened reads as "", so a missing picture fails the comparison with its
// text.
std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScratchFolder {
public:
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the path is returned.
    std::string file(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
    // A written picture waiting for its name.
    app::ScreenshotFile::Temporary picture(const std::string& text, bool unnamed) const {
        // The descriptor is still open on return, and the caller has to pass the result to
        // claim(), which closes it. The checks are EXPECTs because a gtest ASSERT can't be used in
        // a function that returns a value.
        auto made = app::ScreenshotFile::makeTemporary(path, unnamed);
        EXPECT_GE(made.fd, 0) << made.error;
        EXPECT_EQ(engine::PngFile::writeAll(made.fd, std::string_view(text)), "");
        return made;
    }
    // Hidden names count too, so a temporary file left behind under a dot name shows up here; a
    // file with no name does not.
    std::size_t count() const {
        return std::size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
    testsupport::TempFolder folder{"mj-shotfile"};
    // Initialised from `folder`, so it must stay declared after it.
    std::string path = folder.path();
};

struct Placing {
    const char* name;
    app::ScreenshotFile::Way way;
    bool unnamed;
};

class Claiming : public ::testing::TestWithParam<Placing> {};

} // namespace

TEST(ScreenshotFile, NamesSayTheMomentWithEveryDigit) {
    EXPECT_EQ(app::ScreenshotFile::stem(moment(2026, 12, 24, 10, 15, 0)), "multiplyjump-20261224-101500");
    EXPECT_EQ(app::ScreenshotFile::stem(moment(2027, 1, 2, 3, 4, 5)), "multiplyjump-20270102-030405");
    EXPECT_EQ(app::ScreenshotFile::stem(moment(2026, 12, 31, 23, 59, 59)), "multiplyjump-20261231-235959");
    // The first name carries no number; numbering starts at 2 and isn't padded.
    EXPECT_EQ(app::ScreenshotFile::name("s", 1), "s.png");
    EXPECT_EQ(app::ScreenshotFile::name("s", 2), "s-2.png");
    EXPECT_EQ(app::ScreenshotFile::name("s", 10), "s-10.png");
}

TEST(ScreenshotFile, TemporaryFilesAreNewAndEmptyWithNoNameOrAHiddenOne) {
    ScratchFolder folder;
    auto unnamed = app::ScreenshotFile::makeTemporary(folder.path);
    ASSERT_GE(unnamed.fd, 0) << unnamed.error;
    EXPECT_EQ(unnamed.path, "") << "the scratch folder's file system has O_TMPFILE";
    // The open file has no entry in the folder.
    EXPECT_EQ(folder.count(), 0u);
    auto a = app::ScreenshotFile::makeTemporary(folder.path, false);
    auto b = app::ScreenshotFile::makeTemporary(folder.path, false);
    ASSERT_NE(a.path, "") << a.error;
    ASSERT_NE(b.path, "") << b.error;
    EXPECT_NE(a.path, b.path);
    EXPECT_EQ(fs::path(a.path).parent_path(), fs::path(folder.path));
    EXPECT_EQ(fs::path(a.path).filename().string()[0], '.');
    EXPECT_EQ(fs::file_size(a.path), 0u);
    for (auto* t : {&unnamed, &a, &b}) app::ScreenshotFile::discard(*t);
    EXPECT_EQ(folder.count(), 0u) << "discarded with their names";
    // With no folder to put it in, either kind must fail with a reason and no descriptor.
    for (bool way : {true, false}) {
        const auto nowhere = app::ScreenshotFile::makeTemporary(folder.path + "/missing", way);
        EXPECT_EQ(nowhere.fd, -1);
        EXPECT_NE(nowhere.error, "");
    }
}

TEST_P(Claiming, TakesTheFirstFreeNameAndNeverReplacesAFile) {
    ScratchFolder folder;
    const std::string stem = "multiplyjump-20261224-101500";
    // With numbers 1 and 3 taken, the first picture gets -2. The second then finds 1, 2 and 3
    // taken and gets -4.
    const std::string first = folder.file(stem + ".png", "someone else's");
    const std::string third = folder.file(stem + "-3.png", "also theirs");

    auto one = folder.picture("picture one", GetParam().unnamed);
    const auto a = app::ScreenshotFile::claim(one, folder.path, stem, GetParam().way);
    EXPECT_EQ(a.path, folder.path + "/" + stem + "-2.png") << a.error;
    EXPECT_EQ(contents(a.path), "picture one");
    auto two = folder.picture("picture two", GetParam().unnamed);
    const auto b = app::ScreenshotFile::claim(two, folder.path, stem, GetParam().way);
    EXPECT_EQ(b.path, folder.path + "/" + stem + "-4.png") << "-3 is taken too: " << b.error;
    EXPECT_EQ(contents(b.path), "picture two");

    EXPECT_EQ(contents(first), "someone else's");
    EXPECT_EQ(contents(third), "also theirs");
    EXPECT_EQ(one.fd, -1) << "closed";
    // Two planted files and two pictures.
    EXPECT_EQ(folder.count(), 4u) << "no temporary file is left behind";

    auto free = folder.picture("picture three", GetParam().unnamed);
    EXPECT_EQ(app::ScreenshotFile::claim(free, folder.path, "multiplyjump-20261224-101501", GetParam().way).path,
              folder.path + "/multiplyjump-20261224-101501.png")
        << "a free name has no number";
}

TEST_P(Claiming, GivesUpWhenEveryNameIsTakenAndLeavesEveryFileAlone) {
    ScratchFolder folder;
    const std::string stem = "multiplyjump-20261224-101500";
    // Each file holds its own number, so the checks below can tell that the first and the
    // thousandth still have their own text.
    for (int n = 1; n <= app::ScreenshotFile::kMaxAttempts; ++n)
        folder.file(app::ScreenshotFile::name(stem, n), std::to_string(n));
    auto picture = folder.picture("mine", GetParam().unnamed);
    const auto result = app::ScreenshotFile::claim(picture, folder.path, stem, GetParam().way);
    EXPECT_EQ(result.path, "");
    EXPECT_NE(result.error.find("is taken"), std::string::npos) << result.error;
    // The count also shows that a failed claim removes its temporary file, hidden name included.
    EXPECT_EQ(folder.count(), std::size_t(app::ScreenshotFile::kMaxAttempts));
    EXPECT_EQ(contents(folder.path + "/" + stem + ".png"), "1");
    EXPECT_EQ(contents(folder.path + "/" + stem + "-1000.png"), "1000");
}

using Way = app::ScreenshotFile::Way;

// Only Link is tried with an unnamed file; the other two ways start from a hidden name.
INSTANTIATE_TEST_SUITE_P(ScreenshotFile, Claiming,
                         ::testing::Values(Placing{"Unnamed", Way::Link, true}, Placing{"HiddenLinked", Way::Link, false},
                                           Placing{"HiddenLinkedByName", Way::LinkByName, false},
                                           Placing{"HiddenReservedThenRenamed", Way::Reserve, false}),
                         [](const ::testing::TestParamInfo<Placing>& info) { return std::string(info.param.name); });
