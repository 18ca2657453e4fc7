#include "app/CommandLine.h"
#include "app/Program.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct ProgramRun {
    int status;
    std::string out, err;
};

ProgramRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = app::runProgram(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(CommandLine, ParsesEveryOption) {
    const auto r = app::parseCommandLine(
        {"--headless", "--frames", "120", "--seed", "7", "--prefs", "/tmp/p.db", "--screen", "2) Scene1"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120u);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.prefsPath, "/tmp/p.db");
    EXPECT_EQ(r.options.screen, "2) Scene1");
}

struct BadArgs {
    const char* label;
    std::vector<std::string> args;
    const char* named; // what the message must mention
};

class CommandLineRefuses : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineRefuses, WithStatus2AndAMessageNamingIt) {
    const auto& c = GetParam();
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(App, CommandLineRefuses,
                         ::testing::Values(BadArgs{"FramesText", {"--frames", "x"}, "'x'"},
                                           BadArgs{"FramesNegative", {"--frames", "-3"}, "'-3'"},
                                           BadArgs{"FramesMissing", {"--frames"}, "--frames"},
                                           BadArgs{"FramesTooLarge", {"--frames", "99999999999999999999999"}, "--frames"},
                                           BadArgs{"SeedFraction", {"--seed", "1.5"}, "'1.5'"},
                                           BadArgs{"PrefsMissing", {"--prefs"}, "--prefs"},
                                           BadArgs{"UnknownOption", {"--bogus"}, "'--bogus'"},
                                           BadArgs{"ScreenPosition", {"--headless", "--screen", "9"}, "'9'"},
                                           BadArgs{"ScreenName", {"--headless", "--screen", "Nowhere"}, "'Nowhere'"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Program, HelpAndVersion) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("multiplyjump ", 0), 0u);
}

TEST(Program, HeadlessRunOfSomeFramesOnEachScreen) {
    for (const char* screen : {"0", "1) SelectQuestions", "2) Scene1"}) {
        const ProgramRun r = run({"--headless", "--frames", "120", "--seed", "1", "--screen", screen});
        EXPECT_EQ(r.status, 0) << screen << ": " << r.err;
    }
}
