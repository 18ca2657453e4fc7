// What the saved progress costs: 1,000 reads (answered from memory) and
// 1,000 durable writes, against the plain in-memory store; one durable
// setInt and the one commit of a counted answer (with and without a
// level-up); what its answer row adds to that commit, in a young record and
// in a full one that folds a row at every commit, and a wrong butt's commit
// of its row alone; and what synchronous=EXTRA adds over FULL to a single
// commit.
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/shared/StoredKeys.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// The inner loops of reads and writes run this many calls per iteration, and both multiply by it
// for SetItemsProcessed, so the reported rate counts single calls, not batches.
constexpr int kOperations = 1000;

// Twelve tables with two keys each give 24 keys. The 1,000 calls index them modulo 24: 41 full
// rounds (984 calls), then the first 16 keys once more.
std::vector<std::string> benchKeys() {
    std::vector<std::string> keys;
    for (int table = 1; table <= 12; ++table) {
        keys.push_back("table." + std::to_string(table) + ".best");
        keys.push_back("table." + std::to_string(table) + ".stars");
    }
    return keys;
}

// mkdtemp replaces the X's in place, so the template has to be a writable string; on return it
// holds the name of the folder just created.
std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mj-prefs-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A butted box of the 7 table, times and factors going round.
engine::AnswerRow answerRow(int n) {
    engine::AnswerRow row;
    row.wallMs = 1'700'000'000'000 + 2500LL * n;
    row.gameMs = 2500LL * n;
    row.table = 7;
    row.factor = n % 13;
    row.picked = row.factor;
    row.right = true;
    row.rawMs = 1800 + n % 900;
    row.thinkMs = 900 + n % 700;
    return row;
}

// Drops Info messages, which would otherwise mix with the benchmark's output, and passes the rest
// to stderr. The log is static, so the returned reference stays valid after the call.
engine::Log& quietLog() {
    static engine::Log log([](engine::LogLevel level, std::string_view message) {
        if (level != engine::LogLevel::Info) engine::Log::writeToStderr(level, message);
    });
    return log;
}

// Runs body against a store of the given kind, in a fresh folder when the
// store lives on disk.
template <typename Body>
void withStore(benchmark::State& state, bool onDisk, Body body) {
    const std::string folder = onDisk ? makeTempFolder() : std::string();
    {
        // The store lives in this inner block so that it is destroyed before remove_all deletes
        // the folder it writes to.
        std::unique_ptr<engine::PrefsStore> store;
        if (onDisk) {
            auto opened = engine::SqlitePrefs::open(folder + "/prefs.sqlite", quietLog());
            // A store that does not save would be timed as if it made durable writes, so the run
            // is reported as an error instead.
            if (!opened.savesToDisk) {
                state.SkipWithError("the store could not be opened for writing");
                return;
            }
            store = std::move(opened.store);
        } else {
            store = std::make_unique<engine::MemoryPrefs>();
        }
        const auto keys = benchKeys();
        // Fills every key before timing starts, key i with the value i. Reads then always find
        // their key, and writes update existing entries.
        for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i));
        body(state, *store, keys);
    }
    if (onDisk) std::filesystem::remove_all(folder);
}

void reads(benchmark::State& state, engine::PrefsStore& store, const std::vector<std::string>& keys) {
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < kOperations; ++i) {
            const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
            if (store.hasKey(key)) sum += store.getInt(key);
        }
        // Nothing else uses the sum, so without this the compiler could drop the reads being
        // timed. With the values 0 to 23 it comes to 41 * 276 + 120 = 11,436 per iteration.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

void writes(benchmark::State& state, engine::PrefsStore& store, const std::vector<std::string>& keys) {
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i) {
            // The value keeps rising, so a write never repeats what its key already holds (key i
            // starts at i and first gets i + 1). No store can get by with skipping an unchanged
            // value.
            store.setInt(keys[static_cast<std::size_t>(i) % keys.size()], ++value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

// One setInt per iteration with no transaction around it, so the time per iteration is the cost of
// a single write.
void oneWrite(benchmark::State& state, engine::PrefsStore& store, const std::vector<std::string>& keys) {
    int value = 0;
    for (auto _ : state) store.setInt(keys[0], ++value);
}

// The writes of one right answer, as the game controller makes them.
void countedAnswer(benchmark::State& state, engine::PrefsStore& store, bool levelUp) {
    using game::StoredKeys;
    store.setInt("maxScore", 5);
    for (auto _ : state) {
        // Made anew inside the loop, so the transaction ends with the iteration and each counted
        // answer pays for its own commit.
        engine::PrefsTransaction scope(store);
        StoredKeys::increment(store, "corrCount");
        StoredKeys::increment(store, StoredKeys::corr(7));
        StoredKeys::increment(store, StoredKeys::totQues(7));
        // Setting the counter each time fixes which branch runs: 4 goes up to 5 and meets
        // maxScore, 0 goes up to 1 and does not. If it carried over, level-ups would turn up in
        // the plain case too.
        store.setInt("pointsCounter", levelUp ? 4 : 0);
        StoredKeys::increment(store, "pointsCounter");
        if (store.getInt("pointsCounter") == store.getInt("maxScore")) {
            // Writes the same 5 again, so the write is paid for while the threshold stays put for
            // the next iteration.
            store.setInt("maxScore", 5);
            StoredKeys::increment(store, "currentLevel");
            store.setInt("pointsCounter", 0);
        }
    }
}

// The one commit of each right answer as the game makes it, every fifth a
// level-up, with the row of the butted box when withRow; full: the record
// already holds the 20,000 rows it keeps, so every row folds the oldest.
void rightAnswers(benchmark::State& state, engine::PrefsStore& store, bool withRow, bool full) {
    using game::StoredKeys;
    if (full) {
        engine::PrefsTransaction scope(store);
        for (std::size_t i = 0; i < engine::AnswerRecord::kKept; ++i) store.addAnswer(answerRow(static_cast<int>(i)));
    }
    store.setInt("maxScore", 5);
    int n = 0;
    for (auto _ : state) {
        engine::PrefsTransaction scope(store);
        StoredKeys::increment(store, "corrCount");
        StoredKeys::increment(store, StoredKeys::corr(7));
        StoredKeys::increment(store, StoredKeys::totQues(7));
        StoredKeys::increment(store, "pointsCounter");
        if (store.getInt("pointsCounter") == store.getInt("maxScore")) {
            StoredKeys::increment(store, "currentLevel");
            store.setInt("pointsCounter", 0);
        }
        if (withRow) store.addAnswer(answerRow(++n));
    }
}

// A wrong butt counts nothing: its row is a commit of its own.
void wrongButts(benchmark::State& state, engine::PrefsStore& store, const std::vector<std::string>&) {
    int n = 0;
    for (auto _ : state) {
        engine::AnswerRow row = answerRow(++n);
        row.right = false;
        store.addAnswer(row);
    }
}

void BM_SqlitePrefs_OneDurableSetInt(benchmark::State& state) { withStore(state, true, oneWrite); }
void BM_SqlitePrefs_RightAnswer(benchmark::State& state, bool withRow, bool full) {
    withStore(state, true, [&](benchmark::State& s, engine::PrefsStore& store, const std::vector<std::string>&) {
        rightAnswers(s, store, withRow, full);
    });
}
void BM_SqlitePrefs_WrongButt(benchmark::State& state) { withStore(state, true, wrongButts); }
void BM_SqlitePrefs_CountedAnswer(benchmark::State& state) {
    withStore(state, true, [](benchmark::State& s, engine::PrefsStore& store, const std::vector<std::string>&) {
        countedAnswer(s, store, false);
    });
}
void BM_SqlitePrefs_CountedAnswerWithLevelUp(benchmark::State& state) {
    withStore(state, true, [](benchmark::State& s, engine::PrefsStore& store, const std::vector<std::string>&) {
        countedAnswer(s, store, true);
    });
}

// The same one-row commit straight through SQLite at each synchronous
// level, to show what the folder's fsync after the journal's removal costs.
void BM_SqliteCommit(benchmark::State& state, const char* synchronous) {
    const std::string folder = makeTempFolder();
    sqlite3* db = nullptr;
    sqlite3_open((folder + "/prefs.sqlite").c_str(), &db);
    const std::string setup = std::string("PRAGMA journal_mode=DELETE; PRAGMA synchronous=") + synchronous +
                              "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("setup failed");
    int value = 0;
    for (auto _ : state) {
        // No BEGIN is issued, so SQLite commits each statement by itself: one iteration, one
        // commit. The first inserts the row and later ones update it, so the table stays at one
        // row. Building and parsing the text costs the same at both levels and does not blur their
        // difference.
        const std::string sql = "INSERT INTO prefs VALUES('coins', " + std::to_string(++value) +
                                ") ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Closed first, so the database file is no longer open when its folder is removed.
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

void BM_SqlitePrefs_1000Reads(benchmark::State& state) { withStore(state, true, reads); }
void BM_SqlitePrefs_1000Writes(benchmark::State& state) { withStore(state, true, writes); }
void BM_MemoryPrefs_1000Reads(benchmark::State& state) { withStore(state, false, reads); }
void BM_MemoryPrefs_1000Writes(benchmark::State& state) { withStore(state, false, writes); }

BENCHMARK(BM_SqlitePrefs_1000Reads);
BENCHMARK(BM_SqlitePrefs_1000Writes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqlitePrefs_OneDurableSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SqlitePrefs_CountedAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SqlitePrefs_CountedAnswerWithLevelUp)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SqlitePrefs_RightAnswer, KeysOnly, false, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SqlitePrefs_RightAnswer, WithItsRow, true, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SqlitePrefs_RightAnswer, WithItsRowInAFullRecord, true, true)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_SqlitePrefs_WrongButt)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SqliteCommit, Full, "FULL")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SqliteCommit, Extra, "EXTRA")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemoryPrefs_1000Reads);
BENCHMARK(BM_MemoryPrefs_1000Writes);

} // namespace
