// A damaged store in the data folder, with a journal and a shared-memory
// file beside it, is moved aside by a program SIGKILLed right after one
// step of the move, each step in turn. Whatever the step, every byte that
// was there is kept, the journal stays with its store, and the next start
// plays on a fresh store, with nothing left over from the interrupted move.
#include "tests/app/ProgramProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

const std::vector<std::string> kGameRun{"--headless", "--frames", "3", "--screen", "2) Scene1", "--tables", "3"};
const std::string kJournal = "the journal of the damaged store\n";
const std::string kShm = "its shared memory\n";


class Folders {
public:
    std::string store() const { return scratch.file("data") + "/MultiplyJump/multiplyjump/prefs.sqlite"; }
    testsupport::Environment env() const {
        return {{"HOME", scratch.file("home")}, {"XDG_DATA_HOME", scratch.file("data")}};
    }
    testsupport::ProgramProcess::Ending run(const std::string& program, std::vector<std::string> args) const {
        testsupport::ProgramProcess process(program, args, env());
        return process.finish(std::chrono::seconds(60));
    }

private:
    testsupport::TempFolder scratch;
};

// A store the game made, one page of it overwritten, with a journal and a
// shared-memory file beside it.
std::string makeDamagedStoreWithCompanions(const Folders& folders) {
    const auto made = folders.run(MJ_PROGRAM_PATH, kGameRun);
    EXPECT_EQ(made.status, 0) << made.err;
    auto bytes = readBytes(folders.store()).value_or("");
    EXPECT_GE(bytes.size(), 2u * 4096u);
    if (bytes.size() < 2u * 4096u) return bytes;
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, static_cast<char>(0xA5));
    writeBytes(folders.store(), bytes);
    writeBytes(folders.store() + "-journal", kJournal);
    writeBytes(folders.store() + "-shm", kShm);
    return bytes;
}

// Some name prefs.sqlite.bad-… holds the store, and the same name with
// -journal and -shm holds what sat beside it.
bool keptTogether(const std::string& folder, const std::string& store) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (entry.path().filename().string().rfind("prefs.sqlite.bad-", 0) != 0) continue;
        if (readBytes(path) == store && readBytes(path + "-journal") == kJournal && readBytes(path + "-shm") == kShm)
            return true;
    }
    return false;
}

std::string listing(const std::string& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) names += entry.path().filename().string() + "\n";
    return names;
}

} // namespace

TEST(StoreMoveAsideKilled, AtEachStepKeepsEveryByteWithItsStoreAndTheNextStartPlays) {
    // A move of three files takes a handful of steps; more means the hook never ends a run.
    constexpr int kMostSteps = 12;
    int step = 1;
    for (; step <= kMostSteps; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        Folders folders;
        const std::string store = makeDamagedStoreWithCompanions(folders);
        ASSERT_FALSE(store.empty());
        const std::string folder = fs::path(folders.store()).parent_path();

        const auto killed = folders.run(MJ_KILL_AT_MOVE_STEP_PATH, [&] {
            std::vector<std::string> args{std::to_string(step)};
            args.insert(args.end(), kGameRun.begin(), kGameRun.end());
            return args;
        }());
        ASSERT_FALSE(killed.timedOut);
        const bool lastStepPassed = killed.status == 0;
        if (!lastStepPassed) {
            ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
        }

        const auto next = folders.run(MJ_PROGRAM_PATH, kGameRun);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_TRUE(keptTogether(folder, store)) << listing(folder);
        // The store, and the moved one with its two companions: no spare name is left over.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4) << listing(folder);
        const auto dump = folders.run(MJ_PROGRAM_PATH, {"--dump-prefs"});
        EXPECT_NE(dump.out.find("coins=20\n"), std::string::npos) << dump.out << dump.err;
        if (lastStepPassed) break;
    }
    EXPECT_GT(step, 2) << "the move took steps the test could end it after";
    EXPECT_LE(step, kMostSteps);
}
