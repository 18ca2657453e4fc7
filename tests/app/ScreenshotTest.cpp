/*
 * Runs the whole program without a window and checks the picture that its --screenshot option
 * writes. Each run is a call of runProgram with its own arguments and output streams; the test
 * then loads the PNG and measures its size and its colours. A second test checks that a picture
 * which can't be written makes the run fail.
 */
#include "app/Program.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

// The process number keeps test programs running side by side apart; within one process both tests
// get the same folder.
std::filesystem::path scratch() {
    const auto dir = std::filesystem::temp_directory_path() / ("mj-shot-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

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
    const auto dir = scratch();
    for (const char* screen : {"0", "1) SelectQuestions", "2) Scene1"}) {
        const auto png = dir / "shot.png";
        // Removes the picture of the screen before, which would otherwise pass for this one if
        // nothing were written.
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
    const auto dir = scratch();
    std::ostringstream out, err;
    const int status = app::runProgram({"--headless", "--prefs", (dir / "p.sqlite").string(), "--frames", "2",
                                        "--screenshot", "1:/nonexistent-folder/shot.png"},
                                       out, err);
    // The run must end with status 1 and name the path, so the user can see which file failed.
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("/nonexistent-folder/shot.png"), std::string::npos) << err.str();
}
