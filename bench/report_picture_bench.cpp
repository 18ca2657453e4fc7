#include "app/export/ReportPicture.h"
#include "bench/FullRecord.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/shared/StoredKeys.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// The whole of one picture of a full record, as a parent's press or the
// command line pays it: the copy of the store, the engine and its scene,
// the 1920 x 1080 frame drawn in software and its PNG.
void BM_DrawReportPicture(benchmark::State& state) {
    engine::MemoryPrefs store;
    bench::fillFullRecord([&store](const engine::AnswerRow& row) { store.addAnswer(row); });
    for (int table = 1; table <= 12; ++table) {
        store.setInt(game::StoredKeys::corr(table), 1500 + table);
        store.setInt(game::StoredKeys::totQues(table), 1900 + table);
    }
    const std::time_t now = std::time_t(bench::kFullRecordNow / 1000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const app::ReportPictureResult drawn = app::drawReportPicture(store, now);
        if (!drawn.error.empty()) {
            state.SkipWithError(drawn.error.c_str());
            return;
        }
        bytes = drawn.png.size();
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_DrawReportPicture)->Unit(benchmark::kMillisecond);

} // namespace
