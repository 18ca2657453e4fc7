// Longer than most: every fault shares the one autoplayed run and its reading.
// The store failing under the running program in the middle of a game: the
// disk fills up, the file becomes write-protected, the file or its folder is
// removed. The program plays on from memory with one warning, claims no save
// that did not reach the file, and leaves what was saved before intact.
//
// The full disk and the write-protected file need root: a small tmpfs is
// mounted for the one, an ext4 image on a loop device for the other, since
// tmpfs honours the immutable flag only at open and lets a descriptor that is
// already open go on writing. A read-only remount is no way either: Linux
// refuses it (EBUSY) while a file on it is open for writing.
#include "tests/app/ProgramProcess.h"
#include "tests/support/KeyValues.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::string& kCommitted = testsupport::kCommittedPrefix;
const std::string kWarning = "multiplyjump: warning: ";
const std::string kWorksAgain = "works again";

// Commits seen before the fault: well into the first game.
constexpr int kCommitsBefore = 20;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

using Scratch = testsupport::TempFolder;

// A tool of the system by name, where root's PATH would find it.
std::optional<std::string> findTool(const std::string& name) {
    std::string dirs = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::istringstream parts(dirs);
    for (std::string dir; std::getline(parts, dir, ':');) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// A file system mounted on a scratch folder for one test, unmounted however
// the test ends; a mount still busy is detached, so nothing stays behind.
class Mount {
public:
    // Empty `why` and a mount, or the reason it could not be made.
    static std::unique_ptr<Mount> tmpfs(const std::string& dir, const std::string& size, std::string& why) {
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = "mounting a tmpfs is not permitted here (" + std::string(std::strerror(errno)) + ")";
            return nullptr;
        }
        return std::unique_ptr<Mount>(new Mount(dir));
    }
    // An ext4 file system in an image file, through a loop device that the
    // kernel frees at the unmount.
    static std::unique_ptr<Mount> ext4Image(const std::string& image, const std::string& dir, std::string& why) {
        const auto mkfs = findTool("mkfs.ext4");
        const auto mount = findTool("mount");
        if (!mkfs || !mount) {
            why = "mkfs.ext4 or mount is not installed";
            return nullptr;
        }
        const auto made = testsupport::runProgramProcess(*mkfs, {"-q", "-F", image, "8M"});
        if (made.status != 0) {
            why = "mkfs.ext4 failed: " + made.err;
            return nullptr;
        }
        const auto mounted = testsupport::runProgramProcess(*mount, {"-o", "loop", image, dir});
        if (mounted.status != 0) {
            why = "a loop device can't be mounted here: " + mounted.err;
            return nullptr;
        }
        return std::unique_ptr<Mount>(new Mount(dir));
    }
    ~Mount() {
        if (::umount2(dir_.c_str(), 0) != 0) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

private:
    explicit Mount(std::string dir) : dir_(std::move(dir)) {}
    std::string dir_;
};

// Sets or clears the immutable flag (chattr +i) of a file; the error is
// returned, 0 on success.
int setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int flags = 0;
    int error = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = errno;
    } else {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
    }
    ::close(fd);
    return error;
}

// Takes the flag off again however the test ends, so the scratch folder can go.
struct ImmutableGuard {
    std::string path;
    ~ImmutableGuard() {
        if (!path.empty()) setImmutable(path, false);
    }
};

// Writes zeros until the file system has no room left; returns the errno
// that stopped it (ENOSPC when it filled up).
int fillUp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const std::vector<char> zeros(64 * 1024, 0);
    int error = 0;
    while (error == 0) {
        const ssize_t n = ::write(fd, zeros.data(), zeros.size());
        if (n < 0 && errno != EINTR) error = errno;
    }
    ::close(fd);
    return error;
}

using Values = testsupport::KeyValues;
using testsupport::addPairs;

Values dumped(const std::string& store) {
    const auto dump = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", store, "--dump-prefs"});
    if (dump.status != 0) throw std::runtime_error("--dump-prefs failed: " + dump.err);
    Values values;
    addPairs(dump.out, values);
    return values;
}

long totalAsked(const Values& values) {
    long total = 0;
    for (const auto& [key, value] : values)
        if (startsWith(key, "totQues")) total += value;
    return total;
}

// One run of the program from the game screen under the autoplayer, its
// log read line by line as it plays.
class Play {
public:
    Play(const std::vector<std::string>& extra, const testsupport::Environment& env = {}, int frames = 12000)
        : process_(MJ_PROGRAM_PATH, arguments(extra, frames), env, kPipeBytes) {}

    // Reads the log until a line passes the test; false when none came
    // before the log ended.
    bool until(const std::function<bool(const std::string&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto asked = std::chrono::steady_clock::now();
            const auto line = process_.readErrorLine(1s);
            if (!line) {
                // Nothing at once, without waiting: the log has ended.
                if (std::chrono::steady_clock::now() - asked < 500ms) return false;
                continue;
            }
            lines.push_back(*line);
            if (wanted(*line)) return true;
        }
        return false;
    }
    bool untilCommits(int count) {
        int seen = 0;
        return until([&](const std::string& line) { return startsWith(line, kCommitted) && ++seen == count; });
    }

    // Lets it play to its last frame; the log's rest joins `lines`.
    testsupport::ProgramProcess::Ending finish() {
        auto ending = process_.finish(120s);
        std::istringstream rest(ending.err);
        for (std::string line; std::getline(rest, line);) lines.push_back(line);
        return ending;
    }

    std::vector<std::string> lines;

private:
    // The program waits for the test once this much of its log is unread,
    // so a fault made after the test read a line comes at most a page of log
    // (some forty answers) later in the game.
    static constexpr int kPipeBytes = 4096;
    static std::vector<std::string> arguments(const std::vector<std::string>& extra, int frames) {
        std::vector<std::string> args{"--headless", "--screen",   "2) Scene1", "--tables", "3,7",
                                      "--seed",     "3",          "--autoplay", "1",        "--log-commits",
                                      "--frames",   std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    testsupport::ProgramProcess process_;
};

// What a finished run says about itself.
struct Reading {
    std::vector<std::string> warnings;
    // Index in the log of the warning, of "works again", -1 when absent.
    long warnedAt = -1;
    long worksAgainAt = -1;
    Values acknowledgedBeforeWarning;
    Values acknowledged;
    int commitsAfterWarning = 0;
    // The first commit after the warning (the one that worked again).
    Values firstCommitAfter;
    long answered = -1;
    long coins = -1;
};

Reading read(const std::vector<std::string>& lines, const std::string& out) {
    Reading r;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, kWarning)) {
            r.warnings.push_back(line);
            if (r.warnedAt < 0) r.warnedAt = static_cast<long>(i);
        } else if (line.find(kWorksAgain) != std::string::npos && r.warnedAt >= 0) {
            r.worksAgainAt = static_cast<long>(i);
        } else if (startsWith(line, kCommitted)) {
            const std::string pairs = line.substr(kCommitted.size());
            addPairs(pairs, r.acknowledged);
            if (r.warnedAt < 0) {
                addPairs(pairs, r.acknowledgedBeforeWarning);
            } else {
                if (r.commitsAfterWarning == 0) addPairs(pairs, r.firstCommitAfter);
                ++r.commitsAfterWarning;
            }
        }
    }
    std::istringstream words(out);
    for (std::string word; words >> word;) {
        if (startsWith(word, "answered=")) r.answered = std::stol(word.substr(9));
        if (startsWith(word, "coins=")) r.coins = std::stol(word.substr(6));
    }
    return r;
}

// Every acknowledged value is in the file; a later start may have added others.
void expectHolds(const Values& stored, const Values& acknowledged) {
    for (const auto& [key, value] : acknowledged) {
        const auto at = stored.find(key);
        if (at == stored.end()) {
            ADD_FAILURE() << key << " is missing";
        } else {
            EXPECT_EQ(at->second, value) << key;
        }
    }
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        if (!startsWith(line, kCommitted)) text += line + "\n";
    return text;
}

// The checks every fault shares: the run ended well, with one warning that
// names the store, and played on after it.
void expectPlayedOnWithOneWarning(const testsupport::ProgramProcess::Ending& ending, const Reading& r,
                                  const std::vector<std::string>& lines, const std::string& store,
                                  const std::string& named) {
    ASSERT_FALSE(ending.timedOut);
    ASSERT_EQ(ending.status, 0) << joined(lines);
    ASSERT_EQ(r.warnings.size(), 1u) << joined(lines);
    EXPECT_THAT(r.warnings[0], HasSubstr(store));
    EXPECT_THAT(r.warnings[0], HasSubstr(named));
    ASSERT_GT(r.acknowledgedBeforeWarning.size(), 0u);
    EXPECT_GT(r.answered, r.acknowledgedBeforeWarning.at("corrCount")) << "it played on after the warning\n"
                                                                       << ending.out;
}

bool isWarning(const std::string& line) { return startsWith(line, kWarning); }

std::string skipUnlessRoot() {
    return ::geteuid() == 0 ? "" : "needs root: the test mounts a small file system of its own";
}

} // namespace

// Well after the fault, which comes within a few answers of the commits
// the test waits for.
constexpr int kMarkFrame = 8000;

class StoreFullDisk : public ::testing::TestWithParam<bool> {};

// The disk fills up during a game. Room comes back later in it, when the
// saves waiting in memory are written together by the first that works; or
// only after the game ended, when the file holds what was saved before.
TEST_P(StoreFullDisk, KeepsProgressInMemoryAndWhatWasSavedIntact) {
    const bool roomInTheGame = GetParam();
    if (const std::string why = skipUnlessRoot(); !why.empty()) GTEST_SKIP() << why;
    Scratch scratch;
    const std::string disk = scratch.file("disk");
    fs::create_directory(disk);
    std::string why;
    const auto mount = Mount::tmpfs(disk, "1m", why);
    if (!mount) GTEST_SKIP() << why;
    const std::string store = disk + "/prefs.sqlite";
    const std::string filler = disk + "/filler";
    Values acknowledged;
    {
        // The screenshot tells the test when the game has reached a frame:
        // while the disk is full the log is silent.
        const std::string mark = scratch.file("mark.png");
        Play play({"--prefs", store, "--screenshot", std::to_string(kMarkFrame) + ":" + mark}, {}, 2 * kMarkFrame);
        ASSERT_TRUE(play.untilCommits(kCommitsBefore)) << joined(play.lines);
        ASSERT_EQ(fillUp(filler), ENOSPC);
        // A journal that goes just after the disk filled frees its pages, and
        // the next saves fit in them: fill those too, until a save fails.
        std::vector<std::string> fillers{filler};
        bool warned = false;
        while (!warned && fillers.size() < 20) {
            const bool seen = play.until([&](const std::string& line) {
                warned = isWarning(line);
                return warned || startsWith(line, kCommitted);
            });
            if (!seen) break;
            if (!warned) {
                fillers.push_back(filler + std::to_string(fillers.size()));
                fillUp(fillers.back());
            }
        }
        ASSERT_TRUE(warned) << joined(play.lines);
        const auto makeRoom = [&fillers] {
            for (const std::string& f : fillers) ASSERT_EQ(::unlink(f.c_str()), 0) << f;
        };
        if (roomInTheGame) {
            ASSERT_FALSE(fs::exists(mark)) << "the disk filled up too late in the game for this test";
            // Many answers later, all of them kept only in memory.
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (!fs::exists(mark) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
            ASSERT_TRUE(fs::exists(mark));
            makeRoom();
            ASSERT_TRUE(play.until([](const std::string& line) { return line.find(kWorksAgain) != std::string::npos; }))
                << joined(play.lines);
        }
        const auto ending = play.finish();
        const Reading r = read(play.lines, ending.out);
        expectPlayedOnWithOneWarning(ending, r, play.lines, store, "full");
        acknowledged = r.acknowledged;
        const Values stored = dumped(store);
        EXPECT_EQ(stored, acknowledged);
        if (roomInTheGame) {
            ASSERT_GE(r.worksAgainAt, 0) << joined(play.lines);
            // The first save after the full disk has every answer made meanwhile.
            ASSERT_TRUE(r.firstCommitAfter.count("corrCount")) << joined(play.lines);
            EXPECT_GE(r.firstCommitAfter.at("corrCount"), r.acknowledgedBeforeWarning.at("corrCount") + 5);
            // Nothing the game kept is lost: the file holds the game's last state.
            EXPECT_EQ(totalAsked(stored), r.answered);
            EXPECT_EQ(stored.at("coins"), r.coins);
        } else {
            EXPECT_EQ(r.commitsAfterWarning, 0) << joined(play.lines);
            EXPECT_EQ(r.worksAgainAt, -1);
            makeRoom();
        }
    }
    const auto again =
        testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--prefs", store, "--frames", "5"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("warning"), std::string::npos) << "the file opens as it did before\n" << again.err;
    expectHolds(dumped(store), acknowledged);
}

INSTANTIATE_TEST_SUITE_P(Endings, StoreFullDisk, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "RoomComesBackInTheGame" : "StillFullWhenTheGameEnds";
});

// The file is made immutable during a game and stays so: nothing more
// reaches it, and what reached it before is all still there.
TEST(StoreWriteProtected, FileKeepsWhatWasSavedBefore) {
    if (const std::string why = skipUnlessRoot(); !why.empty()) GTEST_SKIP() << why;
    Scratch scratch;
    const std::string disk = scratch.file("disk");
    fs::create_directory(disk);
    std::string why;
    const auto mount = Mount::ext4Image(scratch.file("disk.img"), disk, why);
    if (!mount) GTEST_SKIP() << why;
    const std::string store = disk + "/prefs.sqlite";
    ImmutableGuard guard;
    Values acknowledged;
    {
        Play play({"--prefs", store});
        ASSERT_TRUE(play.untilCommits(kCommitsBefore)) << joined(play.lines);
        if (const int error = setImmutable(store, true); error != 0)
            GTEST_SKIP() << "the immutable flag can't be set here: " << std::strerror(error);
        guard.path = store;
        const auto ending = play.finish();
        const Reading r = read(play.lines, ending.out);
        expectPlayedOnWithOneWarning(ending, r, play.lines, store, "Operation not permitted");
        EXPECT_EQ(r.commitsAfterWarning, 0) << joined(play.lines);
        EXPECT_EQ(r.worksAgainAt, -1);
        acknowledged = r.acknowledged;
    }
    // Still protected, the file reads back whole: every acknowledged value.
    EXPECT_EQ(dumped(store), acknowledged);

    ASSERT_EQ(setImmutable(store, false), 0);
    const auto again =
        testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--prefs", store, "--frames", "5"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("warning"), std::string::npos) << "the file opens as it did before\n" << again.err;
    expectHolds(dumped(store), acknowledged);
    EXPECT_FALSE(fs::exists(store + "-journal")) << "the journal the failed save left was played back";
}

struct Removal {
    std::string name;
    // Relative to the scratch folder: the store's path given with --prefs,
    // or empty for the game's own place under XDG_DATA_HOME.
    std::string given;
    // What goes, relative to the scratch folder.
    std::string removed;
    std::string named;
};

void PrintTo(const Removal& row, std::ostream* out) { *out << row.name; }

class StoreRemoved : public ::testing::TestWithParam<Removal> {};

namespace {

// Takes a file or folder of the scratch folder away in one step as far as
// the game can see, then deletes it: `rm -rf` takes a folder apart a name at
// a time, and a game saving between the file and its folder rightly says the
// file went, which is not the removal the row is about. Moved aside, nothing
// in it has a name the game knows, so the game can neither add a journal to
// it nor take one away while it is deleted. Empty, or what went wrong.
std::string removeInOneStep(const Scratch& scratch, const std::string& removed) {
    const std::string aside = scratch.file("removed");
    std::error_code error;
    fs::rename(scratch.file(removed), aside, error);
    if (error) return "moving " + removed + " aside: " + error.message();
    fs::remove_all(aside, error);
    if (error) return "deleting " + removed + ": " + error.message();
    return {};
}

} // namespace

// No root needed: the file or folder goes while the game writes to it, and
// the game neither claims saves into the nameless file nor makes a new one.
TEST_P(StoreRemoved, NoSaveIsClaimedAfterItAndNothingIsMadeAgain) {
    const Removal& row = GetParam();
    Scratch scratch;
    const std::string data = scratch.file("data");
    const std::string store =
        row.given.empty() ? data + "/MultiplyJump/multiplyjump/prefs.sqlite" : scratch.file(row.given);
    fs::create_directories(fs::path(store).parent_path());
    const testsupport::Environment env{{"HOME", scratch.path()}, {"XDG_DATA_HOME", data}};
    Play play(row.given.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--prefs", store}, env);
    ASSERT_TRUE(play.untilCommits(kCommitsBefore)) << joined(play.lines);
    ASSERT_EQ(removeInOneStep(scratch, row.removed), "");
    const auto ending = play.finish();
    const Reading r = read(play.lines, ending.out);
    expectPlayedOnWithOneWarning(ending, r, play.lines, store, row.named);
    EXPECT_THAT(r.warnings[0], HasSubstr("removed"));
    EXPECT_EQ(r.commitsAfterWarning, 0) << joined(play.lines);
    EXPECT_FALSE(fs::exists(scratch.file(row.removed))) << "made again";
    EXPECT_FALSE(fs::exists(store + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StoreRemoved,
    ::testing::Values(Removal{"GivenFile", "save/prefs.sqlite", "save/prefs.sqlite", "the file was removed"},
                      Removal{"GivenFolder", "save/prefs.sqlite", "save", "its folder"},
                      Removal{"TheGamesOwnFolder", "", "data/MultiplyJump", "its folder"}),
    [](const ::testing::TestParamInfo<Removal>& info) { return info.param.name; });
