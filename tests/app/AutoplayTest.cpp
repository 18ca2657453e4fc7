// --autoplay: the option itself, and whole runs of the program playing the
// game screen by itself on a scratch store, killed at random moments too.
#include "app/CommandLine.h"
#include "app/Program.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/quiz/StoredKeys.h"
#include "tests/app/ProgramProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::StoredKeys;
using namespace std::chrono_literals;

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "mj-autoplay-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string store() const { return path + "/prefs.sqlite"; }
    std::string path;
};

struct Summary {
    long frames = -1, answered = -1, right = -1, wrong = -1, coins = -1, zombies = -1, bombs = -1, games = -1;
};

// The one line a headless autoplay prints at exit.
std::optional<Summary> parseSummary(const std::string& out) {
    static const std::regex line(
        R"(^autoplay: frames=(\d+) answered=(\d+) right=(\d+) wrong=(\d+) coins=(-?\d+) zombies=(\d+) bombs=(\d+) games=(\d+)\n$)");
    std::smatch m;
    if (!std::regex_match(out, m, line)) return std::nullopt;
    Summary s;
    long* fields[] = {&s.frames, &s.answered, &s.right, &s.wrong, &s.coins, &s.zombies, &s.bombs, &s.games};
    for (std::size_t i = 0; i < 8; ++i) *fields[i] = std::stol(m[i + 1].str());
    return s;
}

// Every stored value, read with --dump-prefs.
std::map<std::string, long> dumpPrefs(const std::string& store) {
    const auto r = apptest::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", store, "--dump-prefs"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, long> values;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) {
        const auto eq = l.find('=');
        if (eq != std::string::npos) values[l.substr(0, eq)] = std::stol(l.substr(eq + 1));
    }
    return values;
}

} // namespace

// ------------------------------------------------------------ the option

struct BadAccuracy {
    const char* label;
    std::vector<std::string> args;
    const char* named;
};

class AutoplayOptionRefuses : public ::testing::TestWithParam<BadAccuracy> {};

TEST_P(AutoplayOptionRefuses, WithStatus2AndAMessage) {
    const auto& c = GetParam();
    std::ostringstream out, err;
    EXPECT_EQ(app::runProgram(c.args, out, err), 2);
    EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("--autoplay"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    App, AutoplayOptionRefuses,
    ::testing::Values(BadAccuracy{"Missing", {"--headless", "--autoplay"}, "needs an accuracy"},
                      BadAccuracy{"Empty", {"--autoplay="}, "''"}, BadAccuracy{"AboveOne", {"--autoplay", "2"}, "'2'"},
                      BadAccuracy{"JustAboveOne", {"--autoplay", "1.0001"}, "'1.0001'"},
                      BadAccuracy{"Negative", {"--autoplay", "-0.5"}, "'-0.5'"},
                      BadAccuracy{"NegativeZero", {"--autoplay=-0"}, "'-0'"},
                      BadAccuracy{"Plus", {"--autoplay", "+0.5"}, "'+0.5'"},
                      BadAccuracy{"Text", {"--autoplay", "half"}, "'half'"},
                      BadAccuracy{"TrailingText", {"--autoplay", "0.5x"}, "'0.5x'"},
                      BadAccuracy{"Percent", {"--autoplay", "80%"}, "'80%'"},
                      BadAccuracy{"Comma", {"--autoplay", "0,5"}, "'0,5'"},
                      BadAccuracy{"Space", {"--autoplay", " 0.5"}, "' 0.5'"},
                      BadAccuracy{"NotANumber", {"--autoplay", "nan"}, "'nan'"},
                      BadAccuracy{"Infinity", {"--autoplay", "inf"}, "'inf'"},
                      BadAccuracy{"Hex", {"--autoplay", "0x1"}, "'0x1'"},
                      BadAccuracy{"BigExponent", {"--autoplay", "1e400"}, "'1e400'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AutoplayOption, TakesAnAccuracyFromZeroToOneEitherWay) {
    struct Case {
        std::vector<std::string> args;
        double accuracy;
    };
    const Case cases[] = {
        {{"--autoplay", "1"}, 1.0},    {{"--autoplay", "0"}, 0.0},      {{"--autoplay=0.7"}, 0.7},
        {{"--autoplay", ".25"}, 0.25}, {{"--autoplay", "1.000"}, 1.0},  {{"--autoplay=5e-1"}, 0.5},
        {{"--autoplay", "0.0"}, 0.0},
    };
    for (const Case& c : cases) {
        const auto r = app::parseCommandLine(c.args);
        ASSERT_TRUE(r.error.empty()) << c.args.back() << ": " << r.error;
        ASSERT_TRUE(r.options.autoplay) << c.args.back();
        EXPECT_DOUBLE_EQ(*r.options.autoplay, c.accuracy) << c.args.back();
    }
    EXPECT_FALSE(app::parseCommandLine({"--headless"}).options.autoplay) << "off unless asked";
    std::ostringstream out, err;
    ASSERT_EQ(app::runProgram({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("--autoplay A"), std::string::npos) << out.str();
}

TEST(AutoplayRun, HeadlessPrintsOneSummaryLineAtExitOnAnyScreen) {
    for (const char* screen : {"2) Scene1", "0", "1"}) {
        SCOPED_TRACE(screen);
        Scratch scratch;
        const auto r = apptest::runProgramProcess(MJ_PROGRAM_PATH,
                                                  {"--headless", "--screen", screen, "--tables", "6", "--autoplay", "1",
                                                   "--frames", "90", "--prefs", scratch.store()});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = parseSummary(r.out);
        ASSERT_TRUE(s) << r.out;
        EXPECT_EQ(s->frames, 90);
        EXPECT_EQ(s->coins, dumpPrefs(scratch.store())["coins"]);
        if (std::string(screen) != "2) Scene1") {
            EXPECT_EQ(s->answered, 0) << "nothing to answer there";
        }
    }
    Scratch scratch;
    const auto plain = apptest::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--screen", "2", "--frames", "30", "--prefs", scratch.store()});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "") << "no summary without --autoplay";
}
