// Another program swapping a picture's file for a link to some other file, at
// each moment it could: the other file is never written, and no picture name
// is left that leads to it. Only a scratch folder is used.
#include "app/screenshots/ScreenshotFile.h"
#include "engine/sdl/PngFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using engine::PngFile;
using Step = PngFile::Step;
using Way = app::ScreenshotFile::Way;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scratch {
public:
    Scratch() { std::ofstream(victim()) << "precious"; }
    std::string victim() const { return path + "/victim.txt"; }
    // What another program does: the name now leads to the victim.
    void swap(const std::string& name) const {
        ::unlink(name.c_str());
        ASSERT_EQ(::symlink(victim().c_str(), name.c_str()), 0);
    }
    // Any link left in the folder, by name; the victim's text.
    void expectUnharmed() const {
        for (const auto& e : fs::directory_iterator(path))
            EXPECT_FALSE(fs::is_symlink(e.symlink_status())) << e.path() << " leads elsewhere";
        EXPECT_EQ(contents(victim()), "precious");
    }
    testsupport::TempFolder folder{"mj-swap"};
    std::string path = folder.path();
};

const PngFile::Bytes kPicture{'p', 'i', 'c', 't', 'u', 'r', 'e'};

struct Swap {
    const char* name;
    Way way;
    bool unnamed;
    Step when;
};

class F12Swaps : public ::testing::TestWithParam<Swap> {};

} // namespace

TEST_P(F12Swaps, NeverWriteAnotherFileNorLeaveALinkAsThePicture) {
    const Swap& c = GetParam();
    Scratch scratch;
    auto temporary = app::ScreenshotFile::makeTemporary(scratch.path, c.unnamed);
    ASSERT_GE(temporary.fd, 0) << temporary.error;
    ASSERT_EQ(temporary.path.empty(), c.unnamed);
    if (c.when == Step::Opened) scratch.swap(temporary.path);
    ASSERT_EQ(PngFile::writeAll(temporary.fd, kPicture), "");
    if (c.when == Step::Written) scratch.swap(temporary.path);
    const auto result = app::ScreenshotFile::claim(temporary, scratch.path, "shot", c.way,
                                                   [&](Step step, const std::string& name) {
                                                       if (step == c.when) scratch.swap(name);
                                                   });
    scratch.expectUnharmed();
    EXPECT_EQ(result.path, "");
    EXPECT_EQ(result.error, "another program replaced the file while it was being saved");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1)
        << "only the victim: neither the picture's name nor a temporary one is left";
    EXPECT_EQ(temporary.fd, -1);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotFile, F12Swaps,
    ::testing::Values(Swap{"UnnamedAtItsName", Way::Link, true, Step::Placed},
                      // A file whose name went can't be linked again.
                      Swap{"HiddenBeforeWriting", Way::Link, false, Step::Opened},
                      Swap{"HiddenBeforeNaming", Way::Link, false, Step::Written},
                      Swap{"HiddenAtItsName", Way::Link, false, Step::Placed},
                      Swap{"ByNameBeforeWriting", Way::LinkByName, false, Step::Opened},
                      Swap{"ByNameBeforeNaming", Way::LinkByName, false, Step::Written},
                      Swap{"ByNameAtItsName", Way::LinkByName, false, Step::Placed},
                      Swap{"ReservedBeforeNaming", Way::Reserve, false, Step::Written},
                      Swap{"ReservedAtItsName", Way::Reserve, false, Step::Placed}),
    [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

// --screenshot PATH: the same swaps on the file written beside PATH, and on
// PATH itself once it has been renamed there.
TEST(CommandLineScreenshotSwaps, NeverWriteAnotherFileNorLeaveALinkAsThePicture) {
    for (const Step when : {Step::Opened, Step::Written, Step::Placed}) {
        Scratch scratch;
        const std::string path = scratch.path + "/shot.png";
        const std::string error =
            PngFile::replace(path, kPicture, [&](Step step, const std::string& name) {
                if (step == when) scratch.swap(name);
            });
        SCOPED_TRACE(int(when));
        scratch.expectUnharmed();
        EXPECT_EQ(error, "another program replaced the file while it was being written");
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1)
            << "only the victim: no temporary file is left";
    }
}
