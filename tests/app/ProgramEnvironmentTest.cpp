// The program run as a separate process with an environment of its own: no
// display, no sound card. The suite's own environment (CI sets the dummy
// drivers) is never what the child sees.
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::Environment;

class ScratchDir {
public:
    const std::filesystem::path& path() const { return path_; }

private:
    testsupport::TempFolder folder_{"mj-env"};
    std::filesystem::path path_ = folder_.path();
};

// The given changes, with HOME and the data and config folders pointed into
// `scratch`, so nothing of the machine's user is read or written.
Environment environmentWith(const std::filesystem::path& scratch, Environment changes) {
    changes.emplace("HOME", scratch.string());
    changes.emplace("XDG_DATA_HOME", (scratch / "data").string());
    changes.emplace("XDG_CONFIG_HOME", (scratch / "config").string());
    return changes;
}

// A run still going after 20 s is killed and fails as a hang, not a stuck suite.
testsupport::ProgramProcess::Ending runProgram(const std::vector<std::string>& args, const Environment& env) {
    testsupport::ProgramProcess process(MJ_PROGRAM_PATH, args, env);
    auto ending = process.finish(std::chrono::seconds(20));
    EXPECT_FALSE(ending.timedOut) << "still running after 20 s";
    return ending;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) v.push_back(line);
    return v;
}

const std::string kNoDisplay = "cannot open a window: no display (set DISPLAY, or run with --headless)";

struct DisplayCase {
    const char* name;
    Environment env;
};

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

} // namespace

TEST_P(NoDisplay, SaysSoAndStopsWithStatus1BeforeTouchingAnything) {
    ScratchDir scratch;
    const auto prefs = scratch.path() / "progress.sqlite";
    // No --frames: a program that opened an unseen window would run until killed.
    const auto r = runProgram({"--prefs", prefs.string()}, environmentWith(scratch.path(), GetParam().env));
    EXPECT_EQ(r.status, 1) << r.err;
    const auto errLines = lines(r.err);
    ASSERT_EQ(errLines.size(), 1u) << "one line, no noise of SDL's before it:\n" << r.err;
    EXPECT_NE(errLines[0].find(kNoDisplay), std::string::npos) << errLines[0];
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(std::filesystem::exists(prefs)) << "a run that cannot start leaves no store behind";
}

INSTANTIATE_TEST_SUITE_P(
    Program, NoDisplay,
    ::testing::Values(DisplayCase{"NoDisplayVariables",
                                  {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                                   {"SDL_VIDEODRIVER", std::nullopt}, {"SDL_AUDIODRIVER", std::nullopt}}},
                      DisplayCase{"EmptyDisplayVariables",
                                  {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
                                   {"SDL_AUDIODRIVER", std::nullopt}}}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST(NoDisplay, HeadlessAndAVideoDriverTheUserChoseStillRun) {
    ScratchDir scratch;
    const auto prefs = scratch.path() / "progress.sqlite";
    const Environment noDisplay = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_AUDIODRIVER", "dummy"}};
    auto headlessEnv = noDisplay;
    headlessEnv.emplace("SDL_VIDEODRIVER", std::nullopt);
    const auto headless =
        runProgram({"--headless", "--prefs", prefs.string(), "--frames", "3"}, environmentWith(scratch.path(), headlessEnv));
    EXPECT_EQ(headless.status, 0) << headless.err;
    auto chosenEnv = noDisplay;
    chosenEnv.emplace("SDL_VIDEODRIVER", "dummy");
    const auto chosen =
        runProgram({"--prefs", prefs.string(), "--frames", "3"}, environmentWith(scratch.path(), chosenEnv));
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.err.find("no display"), std::string::npos) << chosen.err;
}

TEST(NoSoundDevice, PlaysSilentWithOneWarningAndNoneOfAlsasLines) {
    ScratchDir scratch;
    // An ALSA set-up with no card and no default device at all: opening the
    // sound device fails whatever the machine has.
    const auto alsaConfig = scratch.path() / "no-card.conf";
    std::ofstream(alsaConfig) << "# no cards, no devices\n";
    const auto prefs = scratch.path() / "progress.sqlite";
    const auto r = runProgram({"--prefs", prefs.string(), "--frames", "5"},
                                  environmentWith(scratch.path(), {{"SDL_VIDEODRIVER", "dummy"},
                                                                   {"SDL_AUDIODRIVER", "alsa"},
                                                                   {"ALSA_CONFIG_PATH", alsaConfig.string()}}));
    EXPECT_EQ(r.status, 0) << r.err;
    const auto errLines = lines(r.err);
    ASSERT_EQ(errLines.size(), 1u) << r.err;
    EXPECT_NE(errLines[0].find("sound"), std::string::npos) << errLines[0];
    EXPECT_NE(errLines[0].find("playing without sound"), std::string::npos) << errLines[0];
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
}
