// --log-commits: the lines a run prints are exactly what reached the store.
#include "tests/app/ProgramProcess.h"
#include "tests/support/KeyValues.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own.
struct Scratch : testsupport::TempFolder {
    std::string store() const { return file("prefs.sqlite"); }
};

using testsupport::KeyValues;
using testsupport::kCommittedPrefix;

} // namespace

TEST(CommitLog, ReplayingTheLinesGivesWhatTheStoreHolds) {
    Scratch scratch;
    const auto run = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--prefs", scratch.store(),
                                                                      "--tables", "4,6", "--seed", "5", "--autoplay",
                                                                      "0.7", "--frames", "9000", "--log-commits"});
    ASSERT_EQ(run.status, 0) << run.err;

    KeyValues replayed;
    int lines = 0, groups = 0;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind(kCommittedPrefix, 0) != 0) continue;
        const KeyValues pairs = testsupport::pairsOf(line.substr(kCommittedPrefix.size()));
        ASSERT_FALSE(pairs.empty()) << line;
        ++lines;
        if (pairs.size() > 1) ++groups;
        for (const auto& [key, value] : pairs) replayed[key] = value;
    }
    // Answers and level-ups are committed as one transaction each.
    EXPECT_GT(lines, 20) << run.err;
    EXPECT_GT(groups, 5) << run.err;

    const auto dump = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", scratch.store(), "--dump-prefs"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(replayed, testsupport::pairsOf(dump.out));
}

TEST(CommitLog, WithoutTheOptionNothingIsPrinted) {
    Scratch scratch;
    const auto run = testsupport::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--prefs", scratch.store(), "--screen", "2) Scene1", "--tables", "4", "--seed",
                          "5", "--autoplay", "1", "--frames", "1200"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("committed"), std::string::npos) << run.err;
}
