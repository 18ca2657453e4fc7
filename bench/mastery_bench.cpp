#include "engine/core/Random.h"
#include "engine/prefs/AnswerRecord.h"
#include "game/quiz/Mastery.h"

#include <benchmark/benchmark.h>

namespace {

// A full record, as a child who has played for months leaves it: the 20,000
// rows the record keeps over every fact, some wrong and tried again, and the
// older ones folded into totals.
engine::AnswerRecord fullRecord() {
    engine::AnswerRecord record;
    engine::Random random(7);
    std::int64_t wallMs = 1'700'000'000'000;
    for (std::size_t i = 0; i < engine::AnswerRecord::kKept + 3000; ++i) {
        engine::AnswerRow row;
        row.table = random.range(1, 13);
        row.factor = random.range(0, 13);
        row.right = random.range(0, 10) < 8;
        row.attempt = 1;
        row.thinkMs = random.range(200, 6000);
        row.rawMs = row.thinkMs + 1500;
        wallMs += random.range(1000, 60000);
        row.wallMs = wallMs;
        record.add(row);
        if (!row.right) {
            // The next box butted at the same question.
            row.attempt = 2;
            row.right = true;
            row.wallMs += 2000;
            record.add(row);
        }
    }
    return record;
}

// The 156 levels from a full record: what the heat map does each time it is shown.
void BM_SummariseFullRecord(benchmark::State& state) {
    const engine::AnswerRecord record = fullRecord();
    state.counters["rows"] = double(record.rows().size());
    for (auto _ : state) benchmark::DoNotOptimize(game::Mastery::summarise(record, 1'800'000'000'000));
}
BENCHMARK(BM_SummariseFullRecord)->Unit(benchmark::kMillisecond);

} // namespace
