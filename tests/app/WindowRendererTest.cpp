/*
 * Checks how a window run settles between OpenGL and software drawing. OpenGlProbe::wanted is
 * tried on parsed command lines, then the probe itself on a driver without OpenGL and on an Xvfb
 * server that the test starts. The last tests run the whole program and judge it by its exit
 * status, its error output and the libraries mapped into it. Tests that need Xvfb are skipped
 * where it is not installed. ScopedEnv changes the test's own environment for the probe, while
 * program runs get theirs as an argument.
 */
#include "app/OpenGlProbe.h"
#include "ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using engine::RendererRequest;

// One command line with the render driver from the environment. Null stands for a variable that is
// not set, and an empty one counts the same: the row with "" still wants the probe.
struct WantedCase {
    const char* label;
    std::vector<std::string> args;
    const char* renderDriverEnv;
    bool wanted;
};

void PrintTo(const WantedCase& c, std::ostream* out) { *out << c.label; }

class OpenGlProbeWanted : public ::testing::TestWithParam<WantedCase> {};

// The child costs a fork and a driver load: only for a window that hangs on it.
TEST_P(OpenGlProbeWanted, OnlyForAWindowLeftToChooseItsRenderer) {
    const WantedCase& c = GetParam();
    const auto parsed = app::parseCommandLine(c.args);
    // Stops at a parse error, since the options of a rejected command line would prove nothing
    // about the probe.
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(app::OpenGlProbe::wanted(parsed.options, c.renderDriverEnv), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    App, OpenGlProbeWanted,
    ::testing::Values(WantedCase{"AWindow", {}, nullptr, true},
                      WantedCase{"AWindowOnAuto", {"--renderer", "auto"}, "", true},
                      WantedCase{"ARenderDriverChosen", {}, "opengl", false},
                      WantedCase{"SoftwareAsked", {"--renderer", "software"}, nullptr, false},
                      WantedCase{"GpuAsked", {"--renderer", "gpu"}, nullptr, false},
                      WantedCase{"Headless", {"--headless"}, nullptr, false},
                      WantedCase{"Help", {"--help"}, nullptr, false},
                      WantedCase{"Version", {"--version"}, nullptr, false},
                      WantedCase{"DumpPrefs", {"--dump-prefs"}, nullptr, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Sets a variable for one test and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the pointer from getenv may no longer hold once setenv or
        // unsetenv changes the variable.
        if (const char* was = std::getenv(name)) was_ = was;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Tells a variable that was unset from one that was empty: the first is removed again, the
    // second set back to an empty text.
    ~ScopedEnv() {
        if (was_)
            ::setenv(name_.c_str(), was_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> was_;
};

TEST(OpenGlProbe, AVideoDriverWithoutOpenGLHasNone) {
    // The probe takes no environment of its own, so the driver has to be set in this process
    // before start().
    const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    auto probe = app::OpenGlProbe::start();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->answer(), std::nullopt);
    EXPECT_EQ(probe->answer(), std::nullopt) << "asked again, it answers again";
}

// An X server of our own on a display it picks itself (-displayfd), gone
// with the object. Xvfb's OpenGL is Mesa's llvmpipe: a software one.
class VirtualDisplay {
public:
    // Forks a child that becomes Xvfb and writes its display number into a pipe, then waits for
    // that number. On failure display() stays empty and nothing is thrown, so a test has to check
    // it first.
    VirtualDisplay() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], 3);
            // When the read end already was 3, dup2 has replaced it with the write end, and
            // closing 3 now would cut off the server's only way to answer.
            if (ends[0] != 3) ::close(ends[0]);
            // Keeps the server's own messages out of the test's output.
            const int nowhere = ::open("/dev/null", O_WRONLY);
            ::dup2(nowhere, 1);
            ::dup2(nowhere, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr);
            ::_exit(127);
        }
        ::close(ends[1]);
        std::string said;
        pollfd waiting{ends[0], POLLIN, 0};
        // The wait below allows 30 seconds for each piece of the answer, not for the whole of it.
        char buffer[32];
        // The number comes with a line break once the server is ready.
        while (said.find('\n') == std::string::npos && ::poll(&waiting, 1, 30'000) > 0) {
            const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
            // Zero means that no write end is open any more, which can show only because the
            // parent closed its own. If Xvfb cannot be run, the child exits and the wait ends here
            // at once, not after 30 seconds.
            if (n <= 0) break;
            said.append(buffer, std::size_t(n));
        }
        ::close(ends[0]);
        // Only a finished line is taken, so half a number is never used: "99\n" becomes ":99".
        if (said.find('\n') != std::string::npos) display_ = ":" + said.substr(0, said.find('\n'));
    }
    ~VirtualDisplay() {
        // A failed fork leaves -1 here, and kill with -1 would signal every process the user may
        // signal. Otherwise the wait below holds until the server has gone and leaves no zombie.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // Empty when no server could start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The shell's "command -v" gives 0 only when it finds the program on the PATH.
bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Mesa unloads its driver before LeakSanitizer looks, which then takes the
// driver's own set-up for a leak of ours and cannot name the library. Loaded
// from the start, it stays (as .ci/run does for its window runs); the
// sanitizer's runtime need not come first then.
void keepMesaLoaded(testsupport::Environment& env) {
    // With an error code the directory calls do not throw: where /usr/lib cannot be read the loop
    // has no rounds and env stays as it was.
    std::error_code error;
    for (const auto& lib : std::filesystem::directory_iterator("/usr/lib", error)) {
        // Looks one folder down, as in /usr/lib/x86_64-linux-gnu/dri, and stops at the first
        // driver found.
        const std::filesystem::path dri = lib.path() / "dri" / "swrast_dri.so";
        if (!std::filesystem::exists(dri, error)) continue;
        env["LD_PRELOAD"] = dri.string();
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Adds to the caller's options and does not replace them: "detect_leaks=1" becomes
        // "detect_leaks=1:verify_asan_link_order=0". With none set, no colon is put in front.
        env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
        return;
    }
}

TEST(OpenGlProbe, OnXvfbTheWindowDrawsInSoftwareAndSaysWhyOnce) {
    if (!haveXvfb()) GTEST_SKIP() << "skipped: Xvfb is not installed (Debian's xvfb)";
    const VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    {
        const ScopedEnv display("DISPLAY", x.display().c_str());
        // Unset, so that SDL picks a driver by itself and finds the X server. A dummy driver left
        // in the environment would have no OpenGL to report.
        const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        auto probe = app::OpenGlProbe::start();
        ASSERT_NE(probe, nullptr);
        const auto found = probe->answer();
        ASSERT_TRUE(found.has_value()) << "no OpenGL found on " << x.display();
        EXPECT_TRUE(engine::isSoftwareGl(*found)) << *found;
    }
    // The says flag tells whether the run should explain its choice. Of the four runs only the
    // first leaves the choice open; the others name a renderer by option or by SDL_RENDER_DRIVER
    // and must stay silent.
    struct Run {
        std::vector<std::string> args;
        std::optional<std::string> renderDriver;
        bool says;
    };
    const std::string line = "multiplyjump: drawing the window in software, as OpenGL is \"";
    for (const Run& run : {Run{{}, std::nullopt, true}, Run{{"--renderer", "software"}, std::nullopt, false},
                           Run{{"--renderer", "gpu"}, std::nullopt, false}, Run{{}, "software", false}}) {
        SCOPED_TRACE(testing::PrintToString(run.args) + " SDL_RENDER_DRIVER=" + run.renderDriver.value_or("unset"));
        // A new home and store for each run, so that nothing one run saves can sway the next.
        const testsupport::TempFolder home;
        std::vector<std::string> args = {"--prefs", home.file("p.sqlite"), "--frames", "5"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        testsupport::Environment env = {{"DISPLAY", x.display()},
                                        {"SDL_VIDEODRIVER", std::nullopt},
                                        {"SDL_AUDIODRIVER", "dummy"},
                                        {"HOME", home.path()},
                                        {"SDL_RENDER_DRIVER", run.renderDriver}};
        keepMesaLoaded(env);
        testsupport::ProgramProcess game(MJ_PROGRAM_PATH, args, env);
        const auto ending = game.finish();
        EXPECT_EQ(ending.status, 0) << ending.err;
        const auto at = ending.err.find(line);
        EXPECT_EQ(at != std::string::npos, run.says) << ending.err;
        if (at != std::string::npos) {
            // Searching on from one past the first match finds a second copy of the message, if
            // there is one.
            EXPECT_EQ(ending.err.find(line, at + 1), std::string::npos) << "once";
            EXPECT_NE(ending.err.find("llvmpipe"), std::string::npos) << ending.err;
        }
    }
}

} // namespace

namespace {

// Returns the kernel's list of what is mapped into a process, library paths included. The process
// must still be running, as the list is gone once it has ended.
std::string mappedFiles(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

} // namespace

// The probe is the child's: a game drawing in software never carries the
// OpenGL driver it only asked about (some 60 MB resident with llvmpipe).
TEST(OpenGlProbe, OnXvfbTheGameItselfNeverLoadsOpenGL) {
    if (!haveXvfb()) GTEST_SKIP() << "skipped: Xvfb is not installed (Debian's xvfb)";
    const VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const testsupport::TempFolder home;
    // No frame limit is given, so the game is still running when its mappings are read. The
    // start-up log tells the test when to look.
    testsupport::ProgramProcess game(MJ_PROGRAM_PATH, {"--prefs", home.file("p.sqlite"), "--log-startup"},
                                 {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", std::nullopt},
                                  {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.path()},
                                  {"SDL_RENDER_DRIVER", std::nullopt}});
    std::optional<std::string> line;
    // Reads on until the first frame is reported, waiting up to 60 seconds for each line. By then
    // the window has been drawn once, so a driver needed for drawing would already be loaded.
    while ((line = game.readErrorLine(std::chrono::seconds(60))) &&
           line->find("first frame drawn") == std::string::npos) {
    }
    ASSERT_TRUE(line.has_value()) << "no first frame: " << game.errSoFar();
    // Has to come before the kill, while the process still has its mappings.
    const std::string maps = mappedFiles(game.pid());
    game.kill();
    // Parts of file names, matched anywhere in a path: "_dri.so" also finds swrast_dri.so.
    for (const char* driver : {"libGLX", "libGL.so", "_dri.so", "libLLVM", "libgallium"})
        EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded";
}

// Asked for and impossible (the dummy video driver has no OpenGL), the
// graphics card is replaced by software drawing, and the player told why.
TEST(WindowRenderer, AGpuThatCannotDrawFallsBackToSoftwareWithOneWarning) {
    const testsupport::TempFolder home;
    const auto ending = testsupport::runProgramProcess(
        MJ_PROGRAM_PATH, {"--prefs", home.file("p.sqlite"), "--frames", "3", "--renderer", "gpu"},
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.path()},
         {"SDL_RENDER_DRIVER", std::nullopt}});
    EXPECT_EQ(ending.status, 0) << ending.err;
    // Found at position 0, so the warning has to open the output. The reason in the brackets is
    // not compared, only the texts before and after it.
    EXPECT_EQ(ending.err.rfind("multiplyjump: warning: --renderer gpu, but no accelerated renderer could draw in the "
                               "window (",
                               0),
              0u)
        << ending.err;
    EXPECT_NE(ending.err.find("), so it draws in software\n"), std::string::npos) << ending.err;
    // One line break in all, so no other message may stand beside the warning.
    EXPECT_EQ(std::count(ending.err.begin(), ending.err.end(), '\n'), 1) << ending.err;
}
