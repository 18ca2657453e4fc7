// The answer record filled by whole autoplayed games: exactly the answers
// the counts hold, plus the wrong butts, every row one the repair keeps.
#include "app/autoplay/Autoplayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/layouts/Screens.h"
#include "game/shared/AnswerRepair.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using engine::AnswerRow;
using game::StoredKeys;

struct Sums {
    long rightRows = 0, rightFirstRows = 0, wrongRows = 0;
    long asked = 0, credited = 0; // the stored "totQues" and "corr" of every table
};

Sums sumUp(const engine::PrefsStore& store) {
    Sums s;
    for (const AnswerRow& row : store.answers().rows()) {
        s.rightRows += row.right;
        s.rightFirstRows += row.right && row.attempt == 1;
        s.wrongRows += !row.right;
    }
    for (int t = 1; t <= 12; ++t) {
        s.asked += store.getInt(StoredKeys::totQues(t));
        s.credited += store.getInt(StoredKeys::corr(t));
    }
    return s;
}

// The record's own order: a question's tries count up from 1 on one fact,
// and only a right answer moves on to the next question. A wrong try may
// end the record only when the play stopped there.
void expectQuestionsInOrder(const engine::AnswerRecord& record, std::int64_t nowMs) {
    const AnswerRow* before = nullptr;
    for (const AnswerRow& row : record.rows()) {
        SCOPED_TRACE("row " + std::to_string(row.id));
        EXPECT_EQ(game::AnswerRepair::faultOf(row, nowMs), game::AnswerRepair::Fault::None) << "the repair keeps it";
        if (before && !before->right) {
            EXPECT_EQ(row.attempt, before->attempt + 1) << "the next try at the same question";
            EXPECT_EQ(row.table, before->table);
            EXPECT_EQ(row.factor, before->factor);
            EXPECT_GT(row.rawMs, before->rawMs);
        } else {
            EXPECT_EQ(row.attempt, 1) << "a new question";
        }
        if (row.attempt > 1) {
            EXPECT_EQ(row.thinkMs, 0);
        }
        if (before) {
            EXPECT_GE(row.gameMs, before->gameMs);
        }
        before = &row;
    }
}

// Hands the engine's input to the autoplayer until `live` goes off; then it
// only watches.
struct Relay : engine::InputSource {
    app::Autoplayer* player = nullptr;
    bool live = true;
    engine::Input nowhere;
    void poll(engine::Engine& e, engine::Input& input) override { player->poll(e, live ? input : nowhere); }
};

} // namespace

// In this process, on the game screen: the autoplayer's own count of the
// wrong boxes it saw butted is there to compare.
TEST(AnswerRecordPlayed, HoldsTheCountedAnswersAndTheWrongButts) {
    engine::MemoryPrefs prefs;
    engine::Engine::Options options;
    options.seed = 3;
    engine::Engine engine(options);
    engine.setPrefs(&prefs);
    game::registerScreens(engine);
    engine.state<game::GameState>().timeTables = {3, 7};
    app::Autoplayer::Settings settings;
    settings.accuracy = 0.7;
    settings.seed = 3;
    app::Autoplayer player(settings);
    auto relay = std::make_unique<Relay>();
    relay->player = &player;
    Relay& hand = *relay;
    engine.setInputSource(std::move(relay));
    engine.startScreen(*engine.screenPosition(game::kGameScreen));
    for (int f = 0; f < 9000; ++f) engine.runFrame();
    // The last jumps land, and the autoplayer sees their boxes rise.
    hand.live = false;
    for (int f = 0; f < 150; ++f) engine.runFrame();

    const Sums s = sumUp(prefs);
    EXPECT_GE(player.counts().gamesFinished, 2);
    EXPECT_GT(s.wrongRows, 0);
    EXPECT_EQ(s.rightRows, s.asked);
    EXPECT_EQ(s.rightFirstRows, s.credited);
    EXPECT_EQ(s.rightRows, player.counts().right);
    EXPECT_EQ(s.wrongRows, player.counts().wrong);
    expectQuestionsInOrder(prefs.answers(), engine.wallClock().nowMs());
}

// The whole program from the title, on a scratch store read back from disk.
// It needs the record to be saved with the keys.
TEST(AnswerRecordPlayed, TheProgramSavesTheCountedAnswersAndTheWrongButts) {
    testsupport::TempFolder scratch;
    const std::string store = scratch.file("prefs.sqlite");
    const auto r = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--tables", "3,7", "--seed", "2",
                                                                     "--autoplay", "0.7", "--frames", "20000",
                                                                     "--prefs", store});
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    const std::regex line(R"(^autoplay: frames=\d+ answered=\d+ right=(\d+) wrong=(\d+) coins=-?\d+ zombies=(\d+) .*)");
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    const long right = std::stol(m[1].str()), wrong = std::stol(m[2].str()), zombies = std::stol(m[3].str());

    engine::Log log;
    const auto read = engine::SqlitePrefs::openReadOnly(store, log);
    ASSERT_TRUE(read.values) << read.refusal;
    const Sums s = sumUp(*read.values);
    ASSERT_GT(s.asked, 0) << "the games were counted";
    ASSERT_FALSE(read.values->answers().empty()) << "the record was saved beside the counts";
    EXPECT_EQ(s.rightRows, s.asked);
    EXPECT_EQ(s.rightFirstRows, s.credited);
    // A box butted in the very last frames is recorded before the
    // autoplayer has seen it rise; every wrong box lets out one zombie.
    EXPECT_GE(s.rightRows, right);
    EXPECT_LE(s.rightRows, right + 1);
    EXPECT_GE(s.wrongRows, wrong);
    EXPECT_LE(s.wrongRows, wrong + 1);
    EXPECT_EQ(zombies, wrong);
    expectQuestionsInOrder(read.values->answers(), engine::SystemWallClock().nowMs());
}

// Rows no game writes, put into a real store by hand, are gone from the file
// after the next start, which says so in one line and keeps the sound rows.
TEST(AnswerRecordRepairedAtStart, TheProgramDropsImpossibleRowsFromTheFileWithOneLine) {
    testsupport::TempFolder scratch;
    const std::string store = scratch.file("prefs.sqlite");
    const auto made = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--frames", "2", "--prefs", store});
    ASSERT_EQ(made.status, 0) << made.err;
    const long now = long(engine::SystemWallClock().nowMs());
    const long inAYear = now + 365L * 24 * 60 * 60 * 1000;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // id, wall_ms, game_ms, table_no, factor, picked, right, attempt, raw_ms, think_ms
    const std::string rows = "INSERT INTO answers VALUES"
                             "(1, " + std::to_string(now - 60000) + ", 5000, 7, 8, 8, 1, 1, 2400, 1500),"
                             "(2, " + std::to_string(now - 50000) + ", 9000, 13, 2, 2, 1, 1, 2400, 1500),"
                             "(3, " + std::to_string(inAYear) + ", 9500, 6, 3, 3, 1, 1, 2400, 1500),"
                             "(4, " + std::to_string(now - 40000) + ", 9900, 6, 3, 3, 1, 1, -5, 0),"
                             "(5, " + std::to_string(now - 30000) + ", 12000, 3, 4, 5, 0, 1, 1800, 900)";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    const auto run = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--frames", "2", "--prefs", store});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("3 rows"), std::string::npos) << run.err;

    engine::Log log;
    const auto read = engine::SqlitePrefs::openReadOnly(store, log);
    ASSERT_TRUE(read.values) << read.refusal;
    std::vector<std::int64_t> kept;
    for (const AnswerRow& row : read.values->answers().rows()) kept.push_back(row.id);
    EXPECT_EQ(kept, (std::vector<std::int64_t>{1, 5}));
}
