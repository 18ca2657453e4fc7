#include "bench/FullRecord.h"
#include "game/quiz/Mastery.h"

#include <benchmark/benchmark.h>

namespace {

// The 156 levels from a full record: what the page of facts does each time it is shown.
void BM_SummariseFullRecord(benchmark::State& state) {
    engine::AnswerRecord record;
    bench::fillFullRecord([&record](const engine::AnswerRow& row) { record.add(row); });
    state.counters["rows"] = double(record.rows().size());
    state.counters["foldedFacts"] = double(record.folded().size());
    for (auto _ : state) benchmark::DoNotOptimize(game::Mastery::summarise(record, bench::kFullRecordNow));
}
BENCHMARK(BM_SummariseFullRecord)->Unit(benchmark::kMillisecond);

} // namespace
