// The stored progress stays consistent however the game ends: the counting
// path runs on a real store file and is killed at random moments, and after
// each kill every table and the level bar still add up.
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/shared/StoredKeys.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using game::StoredKeys;
using namespace std::chrono_literals;

constexpr int kKills = 300;

} // namespace

TEST(CountingUnderKill, EveryTableAndTheLevelBarAddUpAfterEachKill) {
    const testsupport::TempFolder folder("mj-kill");
    const std::string store = folder.file("prefs.sqlite");
    // A run killed while it looks at a copy of the store leaves the copy in
    // its temporary folder: this one goes with the test's.
    const std::string tmp = folder.file("tmp");
    std::filesystem::create_directory(tmp);
    std::mt19937 random(20261224);
    int journalsLeft = 0;
    // Answers the program said were counted: each was committed by then.
    std::int64_t acknowledged = 0;
    std::int64_t counted = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        {
            testsupport::ProgramProcess game(MJ_COUNTING_LOOP_PATH, {store, std::to_string(kill)}, {{"TMPDIR", tmp}});
            // Every fourth kill may land in the start-up, where the defaults are made.
            if (kill % 4 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
            } else {
                ASSERT_EQ(game.readLine(10s), "counting") << "run " << kill << ": " << game.finish().err;
                // A few answers first, so every machine's speed meets real counting.
                for (unsigned answers = random() % 4; answers > 0; --answers) {
                    ASSERT_EQ(game.readLine(10s), "counted") << "run " << kill;
                    ++acknowledged;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            }
            game.kill();
            const auto ending = game.finish();
            ASSERT_EQ(ending.status, 128 + SIGKILL) << "run " << kill << ": " << ending.err;
        }
        struct stat info {};
        if (::stat((store + "-journal").c_str(), &info) == 0) ++journalsLeft;

        std::string warnings;
        engine::Log log([&warnings](engine::LogLevel, std::string_view line) { warnings += std::string(line) + "\n"; });
        const auto look = engine::SqlitePrefs::openReadOnly(store, log);
        ASSERT_NE(look.values, nullptr) << "run " << kill << ": " << look.refusal;
        ASSERT_EQ(warnings, "") << "run " << kill;
        const engine::MemoryPrefs& values = *look.values;
        counted = values.getInt("corrCount");
        ASSERT_GE(counted, acknowledged) << "run " << kill << ": a committed answer was lost";
        for (int t = 1; t <= 12; ++t) {
            ASSERT_LE(values.getInt(StoredKeys::corr(t)), values.getInt(StoredKeys::totQues(t)))
                << "run " << kill << ", table " << t;
        }
        if (values.hasKey("maxScore")) {
            ASSERT_EQ(values.getInt("maxScore"), 5 + values.getInt("currentLevel")) << "run " << kill;
            ASSERT_LT(values.getInt("pointsCounter"), values.getInt("maxScore")) << "run " << kill;
        }
    }
    RecordProperty("answersCounted", std::to_string(counted));
    RecordProperty("killsThatLeftAJournal", std::to_string(journalsLeft));
}
