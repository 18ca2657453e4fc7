// The parents' report saved as a pair of files, in a scratch folder only.
#include "app/export/ReportFiles.h"
#include "app/screenshots/ScreenshotFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using app::ReportFiles;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// A tm counts years from 1900 and months from 0, so day(2026, 12, 24) holds 126 and 11. The time
// is the day's last minute, which must still give that day's name.
std::tm day(int year, int month, int dayOfMonth) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = dayOfMonth;
    t.tm_hour = 23;
    t.tm_min = 59;
    return t;
}

// A folder of its own for one test, with a fixed time to save at. Short names such as "png 2"
// stand for the full file names, so a test can say which files were there and which should come
// out.
class Scratch {
public:
    // "csv 2" is multiplyjump-report-DAY-2.csv, and so on.
    std::string named(const std::string& shortName) const {
        const std::string suffix = shortName.starts_with("csv") ? ".csv" : ".png";
        // "csv" alone has three characters and means number 1; in "csv 2" the digits start at
        // index 4, after the space.
        const int number = shortName.size() > 4 ? std::stoi(shortName.substr(4)) : 1;
        return app::ScreenshotFile::name(stem, number, suffix);
    }
    std::string path(const std::string& shortName) const { return folder.path() + "/" + named(shortName); }
    // The text repeats the short name, so reading the file back shows both that it was not
    // overwritten and that it was not swapped with another.
    void theirs(const std::string& shortName) const { writeBytes(path(shortName), "theirs " + shortName); }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(folder.path())) found.insert(e.path().filename().string());
        return found;
    }
    // The hook runs during the save and is given the number about to be used, which lets a test
    // take a name in between.
    ReportFiles::Saved save(const ReportFiles::Hook& hook = {}) const {
        return ReportFiles::save(folder.path(), now, "the table", "the picture", hook);
    }

    testsupport::TempFolder folder{"mj-report"};
    std::time_t now = 1798107300;
    // Worked out from now, so now has to stay declared above it: members are initialized in the
    // order they are declared. Local time is used, so the expected day follows the machine's time
    // zone.
    std::string stem = [this] {
        std::tm local{};
        localtime_r(&now, &local);
        return ReportFiles::stem(local);
    }();
};

// What the folder holds before a save, and the number the new pair should then get.
struct Taken {
    const char* name;
    std::vector<std::string> there; // "csv", "png 2" ...
    int number;                     // the one both get
};

class TakenNames : public ::testing::TestWithParam<Taken> {};

} // namespace

// The second date has a one-digit month and day, which must keep their zeros: 0102, not 12.
TEST(ReportFiles, NamesSayTheDayWithEveryDigit) {
    EXPECT_EQ(ReportFiles::stem(day(2026, 12, 24)), "multiplyjump-report-20261224");
    EXPECT_EQ(ReportFiles::stem(day(2027, 1, 2)), "multiplyjump-report-20270102");
}

TEST_P(TakenNames, BothFilesShareTheFirstNumberFreeForBoth) {
    const Taken& c = GetParam();
    Scratch scratch;
    for (const std::string& name : c.there) scratch.theirs(name);
    const auto saved = scratch.save();
    // The paths and contents below mean something only after a save without error, so the test
    // stops here otherwise.
    ASSERT_EQ(saved.error, "");
    const std::string csv = "csv " + std::to_string(c.number), png = "png " + std::to_string(c.number);
    EXPECT_EQ(saved.csvPath, scratch.path(csv));
    EXPECT_EQ(saved.pngPath, scratch.path(png));
    EXPECT_EQ(readBytes(saved.csvPath), "the table");
    EXPECT_EQ(readBytes(saved.pngPath), "the picture");
    // The whole folder is compared as a set: the new pair plus what was there before, so a
    // leftover file fails the test as surely as a lost one.
    std::set<std::string> expected{scratch.named(csv), scratch.named(png)};
    for (const std::string& name : c.there) {
        EXPECT_EQ(readBytes(scratch.path(name)), "theirs " + name);
        expected.insert(scratch.named(name));
    }
    EXPECT_EQ(scratch.names(), expected) << "nothing else is left: no temporary file, no unwanted one";
}

// In the last case 1 fails on the picture, 2 on the table and 3 on the picture again, so 4 is the
// first number free for both.
INSTANTIATE_TEST_SUITE_P(ReportFiles, TakenNames,
                         ::testing::Values(Taken{"NoneTaken", {}, 1}, Taken{"TheTableTaken", {"csv"}, 2},
                                           Taken{"ThePictureTaken", {"png"}, 2}, Taken{"BothTaken", {"csv", "png"}, 2},
                                           Taken{"TwoDaysOfReports", {"csv", "png", "csv 2", "png 2"}, 3},
                                           // -2 would do for the table but not for the picture.
                                           Taken{"TheSecondPictureTaken", {"csv", "png 2"}, 3},
                                           Taken{"GapsEachSideTaken", {"png", "csv 2", "png 3"}, 4}),
                         [](const ::testing::TestParamInfo<Taken>& info) { return std::string(info.param.name); });

// Another program takes a name at the moment ours are given theirs: still
// nothing of theirs is replaced.
TEST(ReportFiles, ANameTakenAtTheLastMomentIsNeverReplaced) {
    {
        Scratch scratch;
        // Number 1 was free when it was chosen, and the hook then takes its table name. The check
        // on the number would also fail if the hook ran again for 2.
        const auto saved = scratch.save([&](int number) {
            EXPECT_EQ(number, 1);
            scratch.theirs("csv");
        });
        ASSERT_EQ(saved.error, "");
        EXPECT_EQ(saved.csvPath, scratch.path("csv 2"));
        EXPECT_EQ(saved.pngPath, scratch.path("png 2")) << "the picture follows the table's number";
        EXPECT_EQ(readBytes(scratch.path("csv")), "theirs csv");
    }
    {
        Scratch scratch;
        // Here the table's name stays free and it keeps number 1; the picture alone has to move on
        // to 2. With the other program's picture that makes three files.
        const auto saved = scratch.save([&](int) { scratch.theirs("png"); });
        ASSERT_EQ(saved.error, "");
        EXPECT_EQ(saved.csvPath, scratch.path("csv"));
        EXPECT_EQ(saved.pngPath, scratch.path("png 2")) << "only then do the numbers differ";
        EXPECT_EQ(readBytes(scratch.path("png")), "theirs png");
        EXPECT_EQ(scratch.names().size(), 3u);
    }
}

TEST(ReportFiles, WhenThePictureCannotBeSavedTheTableIsRemovedAgain) {
    Scratch scratch;
    // The hook fills every picture name the save may try, from the plain one up to the last
    // attempt, but no table name. The table can therefore be written and the picture cannot.
    const auto saved = scratch.save([&](int) {
        for (int n = 1; n <= app::ScreenshotFile::kMaxAttempts; ++n)
            writeBytes(scratch.folder.path() + "/" + app::ScreenshotFile::name(scratch.stem, n, ".png"), "theirs");
    });
    EXPECT_EQ(saved.csvPath, "");
    EXPECT_EQ(saved.pngPath, "");
    EXPECT_EQ(saved.error, "cannot save " + scratch.path("png") + ": every name up to -1000 is taken");
    // One file more than this would mean that the table had been left behind without its picture.
    EXPECT_EQ(scratch.names().size(), std::size_t(app::ScreenshotFile::kMaxAttempts)) << "only theirs";
}

TEST(ReportFiles, AMissingFolderSavesNothing) {
    Scratch scratch;
    const std::string missing = scratch.folder.path() + "/gone";
    // Called directly, because the helper's save goes to the scratch folder, which exists.
    const auto saved = ReportFiles::save(missing, scratch.now, "t", "p");
    EXPECT_EQ(saved.csvPath, "");
    // rfind with position 0 matches at the start only, so the message must begin this way while
    // the reason after the colon is left open.
    EXPECT_EQ(saved.error.rfind("cannot write in " + missing + ": ", 0), 0u) << saved.error;
    EXPECT_FALSE(fs::exists(missing));
}
