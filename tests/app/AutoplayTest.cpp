// --autoplay: the option itself, and whole runs of the program playing by
// itself on a scratch store (the kills are in KillTest.cpp).
#include "app/CommandLine.h"
#include "app/Program.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/shared/StoredKeys.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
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

// A scratch folder of the test's own.
struct Scratch : testsupport::TempFolder {
    // Runs given this same path share one store, which is how a second process can read back what
    // the first one left.
    std::string store() const { return file("prefs.sqlite"); }
};

struct Summary {
    long frames = -1, answered = -1, right = -1, wrong = -1, coins = -1, zombies = -1, bombs = -1, games = -1,
         adverts = -1, credited = -1, peakObjects = -1, peakRssKb = -1, cards = -1, rematches = -1;
    bool banner = false;
};

// The one line a headless autoplay prints at exit.
std::optional<Summary> parseSummary(const std::string& out) {
    static const std::regex line(
        R"(^autoplay: frames=(\d+) answered=(\d+) right=(\d+) wrong=(\d+) coins=(-?\d+) zombies=(\d+) bombs=(\d+) games=(\d+) adverts=(\d+) banner=(yes|no) credited=(\d+) peakObjects=(\d+) peakRssKb=(-?\d+) cards=(\d+) rematches=(\d+)\n$)");
    std::smatch m;
    if (!std::regex_match(out, m, line)) return std::nullopt;
    Summary s;
    long* fields[] = {&s.frames, &s.answered, &s.right, &s.wrong, &s.coins, &s.zombies, &s.bombs, &s.games, &s.adverts};
    for (std::size_t i = 0; i < 9; ++i) *fields[i] = std::stol(m[i + 1].str());
    s.banner = m[10].str() == "yes";
    long* more[] = {&s.credited, &s.peakObjects, &s.peakRssKb, &s.cards, &s.rematches};
    for (std::size_t i = 0; i < 5; ++i) *more[i] = std::stol(m[i + 11].str());
    return s;
}

// Every stored value, read with --dump-prefs.
std::map<std::string, long> dumpPrefs(const std::string& store) {
    const auto r = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", store, "--dump-prefs"});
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

// GoogleTest finds this function by the type of its argument and prints the label in a failure, in
// place of the raw bytes of the struct.
void PrintTo(const BadAccuracy& c, std::ostream* out) { *out << c.label; }

class AutoplayOptionRefuses : public ::testing::TestWithParam<BadAccuracy> {};

TEST_P(AutoplayOptionRefuses, WithStatus2AndAMessage) {
    const auto& c = GetParam();
    std::ostringstream out, err;
    EXPECT_EQ(app::runProgram(c.args, out, err), 2);
    // For a bad value the expected text is the argument in quotes as it was typed, so "-0" must
    // come back as '-0' and " 0.5" with its leading space.
    EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("--autoplay"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// The labels become parts of the test names, so they must differ from one another and hold nothing
// but letters and digits. The table covers numbers just outside the range, such as 1.0001, and
// also spellings that common number parsers would take: a plus sign, a leading space, hex, nan and
// inf.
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
    // Both ways of giving a value are mixed with spellings that must be accepted: no digit before
    // the point, trailing zeros, and an exponent, where 5e-1 is 0.5.
    const Case cases[] = {
        {{"--autoplay", "1"}, 1.0},    {{"--autoplay", "0"}, 0.0},      {{"--autoplay=0.7"}, 0.7},
        {{"--autoplay", ".25"}, 0.25}, {{"--autoplay", "1.000"}, 1.0},  {{"--autoplay=5e-1"}, 0.5},
        {{"--autoplay", "0.0"}, 0.0},
    };
    for (const Case& c : cases) {
        const auto r = app::parseCommandLine(c.args);
        ASSERT_TRUE(r.error.empty()) << c.args.back() << ": " << r.error;
        // This has to be an ASSERT because the next line dereferences the optional.
        ASSERT_TRUE(r.options.autoplay) << c.args.back();
        EXPECT_DOUBLE_EQ(*r.options.autoplay, c.accuracy) << c.args.back();
    }
    EXPECT_FALSE(app::parseCommandLine({"--headless"}).options.autoplay) << "off unless asked";
    const auto random = app::parseCommandLine({"--autoplay=random", "--random-input", "--log-memory"});
    ASSERT_TRUE(random.error.empty()) << random.error;
    // The word "random" fills autoplay as well as setting autoplayRandom, so a filled autoplay
    // alone does not tell that a number was given.
    EXPECT_TRUE(random.options.autoplay && random.options.autoplayRandom && random.options.randomInput &&
                random.options.logMemory);
    const auto fixed = app::parseCommandLine({"--autoplay", "0.5"});
    EXPECT_FALSE(fixed.options.autoplayRandom || fixed.options.randomInput || fixed.options.logMemory);
    std::ostringstream out, err;
    ASSERT_EQ(app::runProgram({"--help"}, out, err), 0);
    for (const char* listed : {"--autoplay A", "'random'", "--random-input", "--log-memory"})
        EXPECT_NE(out.str().find(listed), std::string::npos) << listed << " in " << out.str();
}

TEST(AutoplayRun, HeadlessPrintsOneSummaryLineAtExitOnAnyScreen) {
    for (const char* screen : {"2) Scene1", "0", "1"}) {
        SCOPED_TRACE(screen);
        Scratch scratch;
        const auto r = testsupport::runProgramProcess(MJ_PROGRAM_PATH,
                                                      {"--headless", "--screen", screen, "--tables", "6", "--autoplay",
                                                       "1", "--frames", "90", "--prefs", scratch.store()});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = parseSummary(r.out);
        ASSERT_TRUE(s) << r.out;
        EXPECT_EQ(s->frames, 90);
        EXPECT_EQ(s->coins, dumpPrefs(scratch.store())["coins"]);
    }
    Scratch scratch;
    const auto plain = testsupport::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--screen", "2", "--frames", "30", "--prefs", scratch.store()});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "") << "no summary without --autoplay";
}

// ------------------------------------------------------------ whole runs

struct WholeRun {
    const char* label;
    std::uint64_t seed;
    double accuracy;
    int frames;
    bool calm = false; // calm play switched on in the store before the run
};

// Calm play switched on in the store at `path`, as the parents' switch leaves it.
void storeCalmPlay(const std::string& path) {
    engine::Log log;
    auto opened = engine::SqlitePrefs::open(path, log, engine::SqlitePrefs::Location::Given);
    ASSERT_TRUE(opened.savesToDisk) << opened.refusal;
    opened.store->setInt(StoredKeys::kCalmPlay, 1);
}

void PrintTo(const WholeRun& c, std::ostream* out) { *out << c.label; }

class AutoplayRuns : public ::testing::TestWithParam<WholeRun> {};

TEST_P(AutoplayRuns, PlayThroughTheButtonsAndTheStoreAgreesWithWhatWasSeen) {
    const auto& c = GetParam();
    Scratch scratch;
    if (c.calm) storeCalmPlay(scratch.store());
    if (HasFatalFailure()) return;
    const auto r = testsupport::runProgramProcess(MJ_PROGRAM_PATH,
                                                  {"--headless", "--screen", "2) Scene1", "--tables", "3,7", "--seed",
                                                   std::to_string(c.seed), "--autoplay", std::to_string(c.accuracy),
                                                   "--frames", std::to_string(c.frames), "--prefs", scratch.store()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto s = parseSummary(r.out);
    ASSERT_TRUE(s) << "one summary line, not: " << r.out;
    EXPECT_EQ(s->frames, c.frames);
    EXPECT_EQ(s->answered, s->right + s->wrong);
    if (c.calm) {
        EXPECT_EQ(s->zombies, 0) << "calm play lets no zombie loose";
    }
    else EXPECT_EQ(s->zombies, s->wrong) << "one zombie for every wrong box";
    EXPECT_GE(s->coins, 0);

    auto stored = dumpPrefs(scratch.store());
    EXPECT_EQ(stored[StoredKeys::kCalmPlay], c.calm ? 1 : 0);
    EXPECT_EQ(stored["coins"], s->coins);
    long asked = 0, correct = 0;
    for (int t = 1; t <= 12; ++t) {
        const long tq = stored[StoredKeys::totQues(t)];
        const long co = stored[StoredKeys::corr(t)];
        EXPECT_LE(co, tq) << "table " << t;
        if (t != 3 && t != 7) {
            EXPECT_EQ(tq, 0) << "table " << t << " was not asked";
        }
        asked += tq;
        correct += co;
    }
    // A right box butted in the very last frames is counted by the game
    // before the autoplayer has seen its box rise.
    EXPECT_GE(asked, s->right);
    EXPECT_LE(asked, s->right + 1);
    // And the credit it saw given, right at the first try, is what was stored.
    EXPECT_GE(correct, s->credited);
    EXPECT_LE(correct, s->credited + 1);
    EXPECT_EQ(stored["corrCount"], asked);
    EXPECT_EQ(stored["maxScore"], 5 + stored["currentLevel"]);
    EXPECT_LT(stored["pointsCounter"], stored["maxScore"]);
    if (c.accuracy == 1.0) {
        EXPECT_EQ(s->wrong, 0);
        EXPECT_EQ(correct, asked) << "never a wrong box first";
        EXPECT_GE(s->games, 1) << "a whole game in " << c.frames << " frames";
    } else if (c.accuracy == 0.0) {
        // A zombie's throw may fling the character into the right box now
        // and then, but never a game's worth.
        EXPECT_LT(s->right, 10);
        EXPECT_EQ(s->games, 0);
        EXPECT_GT(s->wrong, 10 * std::max(s->right, 1L)) << "it did butt boxes";
    } else {
        EXPECT_GT(s->right, 0);
        EXPECT_GT(s->wrong, 0);
        EXPECT_GE(s->games, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(App, AutoplayRuns,
                         ::testing::Values(WholeRun{"AlwaysRightSeed1", 1, 1.0, 5400},
                                           WholeRun{"AlwaysRightSeed4", 4, 1.0, 5400},
                                           WholeRun{"MostlyRightSeed2", 2, 0.7, 7200},
                                           WholeRun{"MostlyRightSeed5", 5, 0.7, 7200},
                                           WholeRun{"AlwaysWrongSeed3", 3, 0.0, 3600},
                                           WholeRun{"CalmMostlyRightSeed2", 2, 0.7, 7200, true},
                                           WholeRun{"CalmAlwaysWrongSeed3", 3, 0.0, 3600, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Begun on the title, it finds its own way: the tutorial, the tables given
// (or select-all), games, results pressed in turn (play again twice, other
// tables, ..., back to the title, a look at the report card and calm play
// switched on for the next round), and the adverts, which it closes. Only
// the tables it picked are ever asked.
struct RoundTrip {
    const char* label;
    const char* tables; // empty: none given
    const char* ads;
    std::uint64_t seed;
};

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.label; }

class AutoplayFromTheTitle : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(AutoplayFromTheTitle, GoesTheWholeWayRoundAndPlaysOnlyItsTables) {
    const auto& c = GetParam();
    Scratch scratch;
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(c.seed), "--autoplay", "0.85",
                                     "--ads",      c.ads,    "--frames", "24000", "--prefs", scratch.store(),
                                     "--log-autoplay"};
    if (*c.tables) args.insert(args.end(), {"--tables", c.tables});
    const auto r = testsupport::runProgramProcess(MJ_PROGRAM_PATH, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto s = parseSummary(r.out);
    ASSERT_TRUE(s) << r.out;
    // Seven games take it past other tables and back to the title: the game
    // after each was reached again by the way a child would go.
    EXPECT_GE(s->games, 7);

    // Where it said it was, in turn, with no word twice in a row.
    std::vector<std::string> sights;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("multiplyjump: autoplay sees ", 0) == 0) sights.push_back(line.substr(28));
    const std::vector<std::string> opening = {"title", "tutorial", "title", "selection", "game", "results"};
    ASSERT_GE(sights.size(), opening.size()) << r.err;
    EXPECT_EQ(std::vector<std::string>(sights.begin(), sights.begin() + long(opening.size())), opening);
    EXPECT_EQ(std::adjacent_find(sights.begin(), sights.end()), sights.end());
    EXPECT_EQ(long(std::count(sights.begin(), sights.end(), "results")), s->games);
    EXPECT_GE(std::count(sights.begin(), sights.end(), "report card"), 1) << "after the sixth game";
    // Then calm play, switched on in the parents' corner for the next round:
    // its wrong boxes let no zombie loose.
    EXPECT_GE(std::count(sights.begin(), sights.end(), "parents"), 1) << "after the sixth game";
    EXPECT_LT(s->zombies, s->wrong) << "no calm game was played";
    // A miss puts its fact due: a results panel offered the rematch, and it
    // was pressed in place of a "Play again".
    EXPECT_GE(s->rematches, 1) << "no rematch of the tricky facts was played";
    // The last advert may still be on the screen when the run ends.
    const long adverts = long(std::count(sights.begin(), sights.end(), "advert"));
    EXPECT_GE(adverts, s->adverts);
    EXPECT_LE(adverts, s->adverts + 1);

    auto stored = dumpPrefs(scratch.store());
    EXPECT_EQ(stored[StoredKeys::kTutorial], 1) << "the tutorial was gone through to its end";
    std::set<int> picked;
    for (std::string_view rest = c.tables; !rest.empty();) {
        const auto comma = rest.find(',');
        picked.insert(std::stoi(std::string(rest.substr(0, comma))));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    long asked = 0;
    int tablesAsked = 0;
    for (int t = 1; t <= 12; ++t) {
        const long tq = stored[StoredKeys::totQues(t)];
        EXPECT_LE(stored[StoredKeys::corr(t)], tq) << "table " << t;
        if (!picked.empty() && !picked.contains(t)) {
            EXPECT_EQ(tq, 0) << "table " << t << " was not picked";
        }
        asked += tq;
        tablesAsked += tq > 0;
    }
    EXPECT_GE(asked, s->right);
    EXPECT_LE(asked, s->right + 1);
    if (picked.empty()) {
        EXPECT_GE(tablesAsked, 10) << "select-all gave every table its turn";
    }

    if (std::string_view(c.ads) == "none") {
        EXPECT_EQ(s->adverts, 0);
        EXPECT_FALSE(s->banner);
        EXPECT_EQ(r.err.find("Normal Ad Plays"), std::string::npos) << r.err;
    } else {
        // About one results press in two asks for one.
        EXPECT_GE(s->adverts, 1);
        EXPECT_LE(s->adverts, s->games);
        EXPECT_TRUE(s->banner);
        std::size_t logged = 0;
        for (auto at = r.err.find("Normal Ad Plays"); at != std::string::npos; at = r.err.find("Normal Ad Plays", at + 1))
            ++logged;
        // The last one may still be on the screen when the run ends.
        EXPECT_GE(long(logged), s->adverts);
        EXPECT_LE(long(logged), s->adverts + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(App, AutoplayFromTheTitle,
                         ::testing::Values(RoundTrip{"TablesGivenLocalAdverts", "3,7", "local", 1},
                                           RoundTrip{"SelectAllNoAdverts", "", "none", 2},
                                           RoundTrip{"OneTableLocalAdverts", "12", "local", 3}),
                         [](const auto& info) { return std::string(info.param.label); });
