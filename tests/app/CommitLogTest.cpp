// --log-commits: the lines a run prints are exactly what reached the store.
#include "tests/app/ProgramProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "mj-commits-XXXXXX").string();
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

using Values = std::map<std::string, long>;

// "KEY=VALUE" words after a prefix, one line at a time.
Values readPairs(std::istringstream& words) {
    Values pairs;
    for (std::string word; words >> word;) {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) throw std::runtime_error("not KEY=VALUE: " + word);
        pairs[word.substr(0, eq)] = std::stol(word.substr(eq + 1));
    }
    return pairs;
}

} // namespace

TEST(CommitLog, ReplayingTheLinesGivesWhatTheStoreHolds) {
    Scratch scratch;
    const auto run = apptest::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--prefs", scratch.store(), "--tables", "4,6", "--seed", "5", "--autoplay",
                          "0.7", "--frames", "9000", "--log-commits"});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string prefix = "multiplyjump: committed ";
    Values replayed;
    int lines = 0, groups = 0;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream words(line.substr(prefix.size()));
        const Values pairs = readPairs(words);
        ASSERT_FALSE(pairs.empty()) << line;
        ++lines;
        if (pairs.size() > 1) ++groups;
        for (const auto& [key, value] : pairs) replayed[key] = value;
    }
    // Answers and level-ups are committed as one transaction each.
    EXPECT_GT(lines, 20) << run.err;
    EXPECT_GT(groups, 5) << run.err;

    const auto dump = apptest::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", scratch.store(), "--dump-prefs"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    Values stored;
    std::istringstream out(dump.out);
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        for (const auto& [key, value] : readPairs(words)) stored[key] = value;
    }
    EXPECT_EQ(replayed, stored);
}

TEST(CommitLog, WithoutTheOptionNothingIsPrinted) {
    Scratch scratch;
    const auto run = apptest::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--prefs", scratch.store(), "--screen", "2) Scene1", "--tables", "4",
                          "--seed", "5", "--autoplay", "1", "--frames", "1200"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("committed"), std::string::npos) << run.err;
}
