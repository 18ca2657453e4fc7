/*
 * Times three costs of the engine's frame loop: calling a thousand frame callbacks, spawning and
 * destroying a thousand templated objects, and resuming a thousand waiting routines. Each
 * benchmark builds its own engine and reports a thousand items per iteration, so the rates read
 * per callback, object or routine.
 */
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct Ticker : Component {
    int ticks = 0;
    void onFrame() override { ++ticks; }
};

void BM_FrameWithThousandFrameCallbacks(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 1000; ++i) e.createObject("ticker").addComponent<Ticker>();
    // One frame runs untimed first, so that first-frame work for the new objects stays out of the
    // measurement.
    e.runFrame();
    for (auto _ : state) e.runFrame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWithThousandFrameCallbacks)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndDestroyThousand(benchmark::State& state) {
    Engine e;
    auto recipe = makeTemplate("thing", [](GameObject& o) { o.addComponent<Ticker>(); });
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) e.destroy(e.spawn(recipe, {float(i), 0, 0}));
        e.runFrame();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SpawnAndDestroyThousand)->Unit(benchmark::kMicrosecond);

// The counter is held by reference across the wait, so it must outlive the routine.
Routine waitOnce(int& resumed) {
    co_await wait(0.01f);
    ++resumed;
}

// 1,000 routines whose waits all end in the same frame: the cost of the frame
// that resumes them (the set-up is not timed).
void BM_ResumeThousandWaitingRoutines(benchmark::State& state) {
    Engine e;
    std::vector<GameObject*> hosts;
    for (int i = 0; i < 1000; ++i) hosts.push_back(&e.createObject("host"));
    int resumed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject* h : hosts) h->startRoutine(waitOnce(resumed));
        state.ResumeTiming();
        e.runFrame();
    }
    // Guards the premise that the 0.01 s wait ends within one frame: 3 iterations must give 3000
    // resumes.
    if (resumed != 1000 * static_cast<int>(state.iterations())) state.SkipWithError("not every routine resumed");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResumeThousandWaitingRoutines)->Unit(benchmark::kMicrosecond);

} // namespace
