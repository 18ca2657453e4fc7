/*
 * Tests the command line at two depths: the parser alone, through parseCommandLine and its error
 * text, and the program as a whole, through runProgram called in the test process with string
 * streams for its two outputs. The parser tests check that the error is empty before they read the
 * options; the table of refusals and the Program tests go through run and judge the status and the
 * text of each stream. Tests that play and then dump hand the same --prefs path to both runs, in
 * that order, because the store file carries the result from one to the other.
 */
#include "app/CommandLine.h"
#include "app/Program.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What one call of runProgram left behind. The two streams are kept apart, so a test can check
// that one stayed empty as well as what the other holds.
struct ProgramRun {
    int status;
    std::string out, err;
};

// The arguments come without a program name in front. Both streams are local, so each call starts
// with empty text, and they are read only after runProgram has returned and written all it has to
// say.
ProgramRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = app::runProgram(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(CommandLine, ParsesEveryOption) {
    // Each option and its value are two separate arguments here; the form with an equals sign has
    // a test further down. The screen is expected back as the text given, space and bracket
    // included, not turned into a position.
    const auto r = app::parseCommandLine(
        {"--headless", "--frames", "120", "--seed", "7", "--prefs", "/tmp/p.db", "--screen", "2) Scene1"});
    // Stops at a parse error and prints its message, so the checks below do not add failures that
    // merely follow from it.
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120u);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.prefsPath, "/tmp/p.db");
    EXPECT_EQ(r.options.screen, "2) Scene1");
}

TEST(CommandLine, AdsComeFromTheLocalServiceUnlessToldNone) {
    struct Case {
        std::vector<std::string> args;
        app::AdsChoice ads;
    };
    // No option and an explicit local must end in the same choice, and none is tried in both
    // spellings, as one argument and as two.
    for (const Case& c : {Case{{}, app::AdsChoice::Local}, Case{{"--ads", "local"}, app::AdsChoice::Local},
                          Case{{"--ads=none"}, app::AdsChoice::None}, Case{{"--ads", "none"}, app::AdsChoice::None}}) {
        const auto r = app::parseCommandLine(c.args);
        ASSERT_TRUE(r.error.empty()) << r.error;
        // All cases share this line, so the message carries the arguments of the one that failed.
        EXPECT_EQ(r.options.ads, c.ads) << testing::PrintToString(c.args);
    }
    EXPECT_NE(app::usageText({}).find("--ads local|none"), std::string::npos);
}

TEST(CommandLine, TheWindowDrawsAsTheMachineSuitsUnlessTold) {
    using engine::RendererRequest;
    struct Case {
        std::vector<std::string> args;
        RendererRequest renderer;
    };
    // The last case gives the option twice: gpu comes first, software replaces it, so the later
    // one wins.
    for (const Case& c : {Case{{}, RendererRequest::Auto}, Case{{"--renderer", "auto"}, RendererRequest::Auto},
                          Case{{"--renderer=software"}, RendererRequest::Software},
                          Case{{"--renderer", "gpu"}, RendererRequest::Gpu},
                          Case{{"--renderer", "gpu", "--renderer", "software"}, RendererRequest::Software}}) {
        const auto r = app::parseCommandLine(c.args);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.options.renderer, c.renderer) << testing::PrintToString(c.args);
    }
    const std::string help = app::usageText({});
    EXPECT_NE(help.find("--renderer software|gpu|auto"), std::string::npos) << help;
    // SDL itself reads this environment variable to choose its render driver, so the help has to
    // mention it beside the option.
    EXPECT_NE(help.find("SDL_RENDER_DRIVER"), std::string::npos) << help;
}

// One refused command line. The label becomes part of the test's name, so it must be unique in the
// table and hold only letters, digits and underscores, as GoogleTest requires.
struct BadArgs {
    const char* label;
    std::vector<std::string> args;
    const char* named; // what the message must mention
};

class CommandLineRefuses : public ::testing::TestWithParam<BadArgs> {};

// Wherever in the program a refusal arises, it must look the same to the user: status 2, the
// program's name first, the offending part in the message and the hint as the last line.
TEST_P(CommandLineRefuses, WithStatus2AndAMessageNamingIt) {
    const auto& c = GetParam();
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // text begins; a plain find would also accept the prefix further on.
    EXPECT_EQ(r.err.rfind("multiplyjump: ", 0), 0u) << r.err;
    const std::string tryHelp = "Try 'multiplyjump --help'.\n";
    // Guards the subtraction below: with a shorter message the unsigned difference would wrap
    // round to a huge number and substr would throw.
    ASSERT_GE(r.err.size(), tryHelp.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tryHelp.size()), tryHelp) << r.err;
}

// Rows with quotes in the expected text want the offending words echoed, such as 'x'; rows with a
// bare option name want only that option mentioned. A frame past the end is refused whichever
// option comes first: screenshot 9 is given before --frames=2, so the two can be compared only
// once all arguments are read. A tap at x 1280 is already outside the layout, while y 719 is
// accepted in the next test.
INSTANTIATE_TEST_SUITE_P(App, CommandLineRefuses,
                         ::testing::Values(BadArgs{"FramesText", {"--frames", "x"}, "'x'"},
                                           BadArgs{"AdsUnknown", {"--ads", "online"}, "'online'"},
                                           BadArgs{"AdsEmpty", {"--ads="}, "--ads"},
                                           BadArgs{"AdsMissing", {"--ads"}, "--ads"},
                                           BadArgs{"RendererUnknown", {"--renderer", "opengl"}, "'opengl'"},
                                           BadArgs{"RendererCapitalised", {"--renderer=GPU"}, "'GPU'"},
                                           BadArgs{"RendererEmpty", {"--renderer="}, "--renderer"},
                                           BadArgs{"RendererMissing", {"--renderer"}, "--renderer"},
                                           BadArgs{"FramesNegative", {"--frames", "-3"}, "'-3'"},
                                           BadArgs{"FramesMissing", {"--frames"}, "--frames"},
                                           BadArgs{"FramesTooLarge", {"--frames", "99999999999999999999999"}, "--frames"},
                                           BadArgs{"SeedFraction", {"--seed", "1.5"}, "'1.5'"},
                                           BadArgs{"PrefsMissing", {"--prefs"}, "--prefs"},
                                           BadArgs{"UnknownOption", {"--bogus"}, "'--bogus'"},
                                           BadArgs{"ScreenPosition", {"--headless", "--screen", "9"}, "'9'"},
                                           BadArgs{"ScreenName", {"--headless", "--screen", "Nowhere"}, "'Nowhere'"},
                                           BadArgs{"TablesEmpty", {"--tables", ""}, "--tables"},
                                           BadArgs{"TablesMissing", {"--tables"}, "--tables"},
                                           BadArgs{"TableZero", {"--tables", "0"}, "'0'"},
                                           BadArgs{"TableThirteen", {"--tables", "3,13"}, "'3,13'"},
                                           BadArgs{"TablesText", {"--tables", "seven"}, "'seven'"},
                                           BadArgs{"TablesTrailingComma", {"--tables", "3,"}, "'3,'"},
                                           BadArgs{"ScreenshotNoPath", {"--screenshot", "3:"}, "'3:'"},
                                           BadArgs{"ScreenshotFrameZero", {"--screenshot", "0:a.png"}, "'0:a.png'"},
                                           BadArgs{"ScreenshotAfterTheLastFrame",
                                                   {"--headless", "--frames", "4", "--screenshot", "5:a.png"},
                                                   "frame 5"},
                                           BadArgs{"ScreenshotAfterTheLastFrameGivenFirst",
                                                   {"--screenshot=9:a.png", "--frames=2"}, "frame 9"},
                                           BadArgs{"TapNoPoint", {"--tap", "3:"}, "'3:'"},
                                           BadArgs{"TapNoY", {"--tap", "3:640"}, "'3:640'"},
                                           BadArgs{"TapFrameZero", {"--tap", "0:640,300"}, "'0:640,300'"},
                                           BadArgs{"TapOutsideTheLayout", {"--tap", "3:1280,300"}, "'3:1280,300'"},
                                           BadArgs{"TapAfterTheLastFrame",
                                                   {"--headless", "--frames", "4", "--tap", "5:640,300"},
                                                   "frame 5"},
                                           BadArgs{"FlagWithValue", {"--headless=yes"}, "'yes'"},
                                           BadArgs{"LogAutoplayWithoutAutoplay", {"--headless", "--log-autoplay"},
                                                   "--autoplay"},
                                           BadArgs{"LogAutoplayWithValue", {"--autoplay=1", "--log-autoplay=1"},
                                                   "--log-autoplay"},
                                           BadArgs{"EqualsWithoutValue", {"--frames="}, "''"},
                                           BadArgs{"UnknownWithValue", {"--bogus=3"}, "'--bogus=3'"},
                                           BadArgs{"RandomInputWithoutAutoplay", {"--headless", "--random-input"},
                                                   "--random-input"},
                                           BadArgs{"RandomInputWithValue", {"--autoplay=1", "--random-input=yes"},
                                                   "'yes'"},
                                           BadArgs{"LogMemoryWithoutAutoplay", {"--log-memory"}, "--log-memory"},
                                           BadArgs{"AutoplayRandomMisspelt", {"--autoplay", "Random"}, "'Random'"},
                                           BadArgs{"ReportNotPng", {"--export-report", "r.jpg"}, "'r.jpg'"},
                                           BadArgs{"ReportOnlySuffix", {"--export-report", "out/.png"}, "'out/.png'"},
                                           BadArgs{"CsvEmpty", {"--export-csv="}, "--export-csv"},
                                           BadArgs{"XapiMissing", {"--export-xapi"}, "--export-xapi"},
                                           BadArgs{"ForceAlone", {"--force"}, "--force"},
                                           BadArgs{"TwoExportsOneFile",
                                                   {"--export-csv", "r.txt", "--export-xapi", "r.txt"}, "'r.txt'"},
                                           BadArgs{"ExportAndDump", {"--dump-prefs", "--export-csv", "r.csv"},
                                                   "--dump-prefs"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CommandLine, TakesValuesAfterAnEqualsSignAsWell) {
    // Only the first equals sign separates the option from its value, so --prefs=/tmp/a=b.db keeps
    // the second one in the path.
    const auto r = app::parseCommandLine({"--frames=10", "--seed=3", "--prefs=/tmp/a=b.db", "--screen=2) Scene1",
                                          "--tables=3,7", "--screenshot=2:x.png"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.frames, 10u);
    EXPECT_EQ(r.options.seed, 3u);
    EXPECT_EQ(r.options.prefsPath, "/tmp/a=b.db");
    EXPECT_EQ(r.options.screen, "2) Scene1");
    EXPECT_EQ(r.options.tables, (std::vector<int>{3, 7}));
    // Asserted, because indexing an empty vector below would be undefined behaviour.
    ASSERT_EQ(r.options.screenshots.size(), 1u);
    EXPECT_EQ(r.options.screenshots[0].frame, 2u);
    EXPECT_EQ(r.options.screenshots[0].path, "x.png");
    // Both spellings of a repeated option: the taps add up instead of replacing each other, and
    // stay in the order given. The second one also shows that 0 and 719 are valid coordinates.
    const auto taps = app::parseCommandLine({"--tap=3:640,328", "--tap", "4:0,719"});
    ASSERT_TRUE(taps.error.empty()) << taps.error;
    ASSERT_EQ(taps.options.taps.size(), 2u);
    EXPECT_EQ(taps.options.taps[0].frame, 3u);
    // Whole numbers of this size are exact in a float, so plain equality is enough.
    EXPECT_EQ(taps.options.taps[0].x, 640.f);
    EXPECT_EQ(taps.options.taps[0].y, 328.f);
    EXPECT_EQ(taps.options.taps[1].y, 719.f);
    // A screenshot of the last frame is fine.
    EXPECT_TRUE(app::parseCommandLine({"--frames", "2", "--screenshot", "2:x.png"}).error.empty());
}

TEST(Program, AnUnknownScreenIsRefusedWithTheListOfScreens) {
    const ProgramRun r = run({"--headless", "--screen", "3) Nowhere"});
    EXPECT_EQ(r.status, 2);
    // Each entry is a position, one space and the quoted name. The user needs both, since --screen
    // takes either of them; the help text has the same list with two spaces.
    for (const char* listed : {"0 \"0) Title\"", "1 \"1) SelectQuestions\"", "2 \"2) Scene1\""})
        EXPECT_NE(r.err.find(listed), std::string::npos) << listed << " in " << r.err;
}

TEST(Program, HelpAndVersion) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    for (const char* listed : {"0  \"0) Title\"", "1  \"1) SelectQuestions\"", "2  \"2) Scene1\"",
                               "before the first screen", "empties the list"})
        EXPECT_NE(help.out.find(listed), std::string::npos) << listed << " in " << help.out;
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the name and the space after it are checked, so a new version number needs no change
    // here.
    EXPECT_EQ(version.out.rfind("multiplyjump ", 0), 0u);
}

namespace {
// A folder of its own for each test's store, never the player's real one.
using Scratch = testsupport::TempFolder;
} // namespace

TEST(Program, HeadlessRunOfSomeFramesOnEachScreen) {
    const Scratch scratch("mj-app-test");
    const std::string prefs = scratch.file("screens.sqlite");
    for (const char* screen : {"0", "1) SelectQuestions", "2) Scene1"}) {
        // The tables are given for every screen because Scene1 without them prints a notice, and
        // the check for an empty err would then fail. All three runs share one store, so the later
        // ones start from what the earlier ones left.
        const ProgramRun r =
            run({"--headless", "--frames", "120", "--seed", "1", "--prefs", prefs, "--tables", "4", "--screen", screen});
        EXPECT_EQ(r.status, 0) << screen << ": " << r.err;
        EXPECT_EQ(r.err, "") << screen;
    }
}

TEST(Program, AGameStartedWithoutTablesAsksAllTwelveAndSaysSo) {
    const Scratch scratch("mj-app-test");
    const std::string prefs = scratch.file("all-tables.sqlite");
    const ProgramRun game = run({"--headless", "--prefs", prefs, "--screen", "2) Scene1", "--frames", "3"});
    EXPECT_EQ(game.status, 0);
    // The whole text is compared, so the notice must come once and alone. The status above is
    // still 0: missing tables are filled in, not refused.
    EXPECT_EQ(game.err, "multiplyjump: no --tables given, so the game asks all twelve times tables\n");
    // Other screens start as they always do.
    const ProgramRun title = run({"--headless", "--prefs", prefs, "--frames", "3"});
    EXPECT_EQ(title.err, "");
}

TEST(Program, AGameStartedFromTheCommandLineStoresItsDefaults) {
    const Scratch scratch("mj-app-test");
    const std::string prefs = scratch.file("dump.sqlite");
    // This run is there to fill the store. Only table 7 is chosen, yet counters for all twelve
    // tables are expected below.
    ASSERT_EQ(run({"--headless", "--prefs", prefs, "--screen", "2) Scene1", "--tables", "7", "--frames", "5"}).status, 0);
    // A second run on the same file shows that the values were written out and not just held in
    // memory by the first.
    ProgramRun dump = run({"--prefs", prefs, "--dump-prefs"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::string expected = "coins=20\n";
    // The keys are dumped in text order, not by number: corr1 is followed by corr10, corr11 and
    // corr12, and only then by corr2.
    for (int t : {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}) expected += "corr" + std::to_string(t) + "=0\n";
    expected += "currentLevel=0\nmaxScore=5\npointsCounter=0\n";
    for (int t : {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}) expected += "totQues" + std::to_string(t) + "=0\n";
    // Full equality also shows that effect and music are not stored after a run of the game alone.
    EXPECT_EQ(dump.out, expected);
    // The title screen's sound settings add the two switches.
    ASSERT_EQ(run({"--headless", "--prefs", prefs, "--frames", "2"}).status, 0);
    dump = run({"--prefs", prefs, "--dump-prefs"});
    // The newline is part of the search, so a longer number such as effect=10 would not pass for
    // effect=1.
    EXPECT_NE(dump.out.find("effect=1\n"), std::string::npos);
    EXPECT_NE(dump.out.find("music=1\n"), std::string::npos);
}


// Taps reach the real buttons: three on the tutorial's button page by page
// close it for good; two leave it unfinished.
TEST(Program, TapsPressTheButtonsUnderThem) {
    for (int taps : {2, 3}) {
        SCOPED_TRACE(std::to_string(taps) + " taps");
        // Made inside the loop, so each number of taps begins with a store in which the tutorial
        // was never closed.
        const Scratch scratch("mj-app-test");
        const std::string prefs = scratch.file(taps == 3 ? "taps3.sqlite" : "taps2.sqlite");
        std::vector<std::string> args = {"--headless", "--prefs", prefs, "--frames", "6"};
        // Three taps give 2:640,328, 3:640,328 and 4:640,328: one a frame, all on the same spot.
        // They must stay within the six frames, as a tap after the last frame is refused.
        for (int i = 0; i < taps; ++i) args.insert(args.end(), {"--tap", std::to_string(2 + i) + ":640,328"});
        ASSERT_EQ(run(args).status, 0);
        const ProgramRun dump = run({"--prefs", prefs, "--dump-prefs"});
        // After two taps the key must be present with 0; a missing key would fail as well.
        EXPECT_NE(dump.out.find(taps == 3 ? "tutorial=1\n" : "tutorial=0\n"), std::string::npos) << dump.out;
    }
}

TEST(Program, LogStartupPrintsTheFirstFramesTimeOnce) {
    const Scratch scratch("mj-app-test");
    const std::string prefs = scratch.file("startup.sqlite");
    const ProgramRun r = run({"--headless", "--prefs", prefs, "--frames", "4", "--log-startup"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prefix = "multiplyjump: first frame drawn after ";
    // Asserted, because the number is cut out right behind this prefix; with other text in front,
    // std::stod would throw or read the wrong digits.
    ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    // Starting at position 1 skips the line already found at 0, so a hit would be a second one.
    EXPECT_EQ(r.err.find(prefix, 1), std::string::npos) << "once, not every frame";
    // std::stod stops at the space in front of the unit, so the rest of the line does no harm.
    const double ms = std::stod(r.err.substr(prefix.size()));
    EXPECT_GT(ms, 0.0);
    // The range rules out a nonsensical time and is no measure of speed, which differs between
    // machines.
    EXPECT_LT(ms, 60'000.0);
    // The four characters are the space, the two letters and the newline, so nothing may follow
    // the time.
    EXPECT_EQ(r.err.substr(r.err.size() - 4), " ms\n");
    EXPECT_EQ(run({"--headless", "--prefs", prefs, "--frames", "4"}).err, "") << "silent without it";
}

TEST(Program, ABadRendererIsRefusedBeforeTheStoreIsMade) {
    const Scratch scratch("mj-app-test");
    const std::string prefs = scratch.file("renderer-refused.sqlite");
    // Everything but the renderer is valid, so nothing else can be the reason for the refusal.
    const ProgramRun r = run({"--prefs", prefs, "--screen", "2) Scene1", "--renderer", "fast"});
    EXPECT_EQ(r.status, 2);
    // Comparing the whole text also shows that the notice about missing tables is not printed,
    // although Scene1 is asked for without them.
    EXPECT_EQ(r.err,
              "multiplyjump: --renderer takes software, gpu or auto, not 'fast'\nTry 'multiplyjump --help'.\n");
    EXPECT_FALSE(std::filesystem::exists(prefs));
}
