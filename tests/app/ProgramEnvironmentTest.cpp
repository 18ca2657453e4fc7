// The program run as a separate process with an environment of its own: no
// display, no sound card. The suite's own environment (CI sets the dummy
// drivers) is never what the child sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
    int status = -1; // -1: killed for taking too long
    std::string out, err;
};

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mj-env-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The suite's environment with the given changes: a value sets, nullopt unsets.
// HOME and the data and config folders always point into `scratch`, so
// nothing of the machine's user is read or written.
std::vector<std::string> environmentWith(const std::filesystem::path& scratch,
                                         std::map<std::string, std::optional<std::string>> changes) {
    changes.emplace("HOME", scratch.string());
    changes.emplace("XDG_DATA_HOME", (scratch / "data").string());
    changes.emplace("XDG_CONFIG_HOME", (scratch / "config").string());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// Runs the game with `args` in `env`; a child still running after `limit` is
// killed and reported with status -1 (a hang is a failure, not a stuck suite).
ChildRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
    // Built before the fork: the child may only call what is safe after one.
    std::vector<char*> argv{const_cast<char*>(MJ_PROGRAM_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        ::execve(MJ_PROGRAM_PATH, argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ChildRun run;
    // Read both pipes as they fill, so a chatty child cannot block on a full one.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        if (::poll(fds, 2, killed ? 1000 : int(std::max<long long>(1, left.count()))) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
    std::map<std::string, std::optional<std::string>> env;
};

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

} // namespace

TEST_P(NoDisplay, SaysSoAndStopsWithStatus1BeforeTouchingAnything) {
    ScratchDir scratch;
    const auto prefs = scratch.path() / "progress.sqlite";
    // No --frames: a program that opened an unseen window would run until killed.
    const ChildRun r = runProgram({"--prefs", prefs.string()}, environmentWith(scratch.path(), GetParam().env));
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
    const std::map<std::string, std::optional<std::string>> noDisplay = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_AUDIODRIVER", "dummy"}};
    auto headlessEnv = noDisplay;
    headlessEnv.emplace("SDL_VIDEODRIVER", std::nullopt);
    const ChildRun headless =
        runProgram({"--headless", "--prefs", prefs.string(), "--frames", "3"}, environmentWith(scratch.path(), headlessEnv));
    EXPECT_EQ(headless.status, 0) << headless.err;
    auto chosenEnv = noDisplay;
    chosenEnv.emplace("SDL_VIDEODRIVER", "dummy");
    const ChildRun chosen =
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
    const ChildRun r = runProgram({"--prefs", prefs.string(), "--frames", "5"},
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
