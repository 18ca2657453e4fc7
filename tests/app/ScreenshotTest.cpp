#include "app/Program.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// A folder of each test's own for its pictures and store, gone when it ends.
using Scratch = testsupport::TempFolder;

// Distinct colours on a coarse grid: a blank or one-colour frame has one or two.
std::size_t colourVariety(SDL_Surface* s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    std::set<Uint32> colours;
    // A 1280 by 720 picture gives 80 times 45, or 3600 samples. The mask drops alpha and the low
    // four bits of each channel, so 0xFF123456 counts as 0x103050 and slight shading adds no
    // colours.
    for (int y = 0; y < argb->h; y += 16)
        for (int x = 0; x < argb->w; x += 16)
            colours.insert(static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] & 0xF0F0F0);
    SDL_FreeSurface(argb);
    return colours.size();
}

} // namespace

TEST(Screenshot, HeadlessFramesOfEveryScreenAreSavedWhole) {
    const Scratch scratch("mj-shot-test");
    const std::filesystem::path dir = scratch.path();
    for (const char* screen : {"0", "1) SelectQuestions", "2) Scene1"}) {
        const auto png = dir / "shot.png";
        std::filesystem::remove(png);
        std::ostringstream out, err;
        const int status = app::runProgram({"--headless", "--prefs", (dir / "p.sqlite").string(), "--screen", screen,
                                            "--tables", "12", "--seed", "4", "--frames", "2", "--screenshot",
                                            "1:" + png.string()},
                                           out, err);
        ASSERT_EQ(status, 0) << err.str();
        SDL_Surface* s = IMG_Load(png.string().c_str());
        ASSERT_NE(s, nullptr) << screen << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 1280);
        EXPECT_EQ(s->h, 720);
        EXPECT_GT(colourVariety(s), 40u) << screen << " is drawn, not blank";
        SDL_FreeSurface(s);
    }
}

TEST(Screenshot, AnUnwritablePathFailsTheRunWithAMessage) {
    const Scratch scratch("mj-shot-test");
    const std::filesystem::path dir = scratch.path();
    std::ostringstream out, err;
    const int status = app::runProgram({"--headless", "--prefs", (dir / "p.sqlite").string(), "--frames", "2",
                                        "--screenshot", "1:/nonexistent-folder/shot.png"},
                                       out, err);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("/nonexistent-folder/shot.png"), std::string::npos) << err.str();
}

namespace {

struct Room {
    const char* name;
    long bytes; // what the disk takes of one file
};

class ScreenshotOnAFullDisk : public ::testing::TestWithParam<Room> {};

} // namespace

// The whole program, with a file size limit standing in for a disk that fills
// up: none at all, or a part of the picture.
TEST_P(ScreenshotOnAFullDisk, FailsTheRunAndKeepsThePictureThatWasThere) {
    const Scratch scratch("mj-shot-test");
    const std::filesystem::path dir = scratch.path();
    const auto png = dir / "shot.png";
    std::ofstream(png) << "the last picture";
    // No home: the progress stays in memory, so only the picture is written.
    const auto run = testsupport::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--frames", "2", "--screenshot", "1:" + png.string()},
        {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}}, GetParam().bytes);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot save the screenshot " + png.string() +
                           ": the file is larger than this system allows"),
              std::string::npos)
        << run.err;
    std::ifstream in(png);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the last picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "nothing half-written is left beside it";
}

INSTANTIATE_TEST_SUITE_P(Screenshot, ScreenshotOnAFullDisk,
                         ::testing::Values(Room{"OneByte", 1}, Room{"SixteenKiB", 16 * 1024}),
                         [](const ::testing::TestParamInfo<Room>& info) { return std::string(info.param.name); });
