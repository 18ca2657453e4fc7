#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/GameActors.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/layouts/Screens.h"
#include "game/quiz/GameManager.h"
#include "game/shared/GameState.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The real game screen in a busy moment: 50 zombies, 100 coins and 10 bombs
// alive, placed so that for the next second nothing meets anything it would
// end on (zombies stay at least 3 units from the character and the bombs),
// so every frame measured carries the whole crowd.
struct BusyField {
    engine::MemoryPrefs prefs;
    engine::Engine e;

    BusyField() {
        prefs.setInt("effect", 1);
        e.setPrefs(&prefs);
        game::registerScreens(e);
        e.state<game::GameState>().timeTables = {3, 7};
        e.startScreen(*e.screenPosition(game::kGameScreen));
        e.runFrame();
        auto* gm = e.findComponent<game::GameManager>();
        game::LayoutKit kit(e);
        const game::EffectTemplates effects = game::effectTemplates(kit);
        const engine::TemplateRef bomb = game::bombTemplate(kit, effects);
        for (int i = 0; i < 50; ++i) {
            const float side = i % 2 == 0 ? -1.f : 1.f;
            const float x = side * (3.5f + 0.2f * float(i / 2));
            const float y = i % 5 == 0 ? 0.5f + 0.1f * float(i % 7) : game::kZombieLineY;
            e.spawn(gm->theEnemy, {x, y, 0});
        }
        // Coins rain down on either side of the character, out of its reach.
        for (int i = 0; i < 100; ++i) {
            const float side = i % 2 == 0 ? -1.f : 1.f;
            e.spawn(gm->goldCoin, {side * (1.5f + 0.13f * float(i / 2)), 1.5f + 0.02f * float(i % 9), 0});
        }
        for (int i = 0; i < 10; ++i) e.spawn(bomb, {-0.27f + 0.06f * float(i), -2.f, 0});
        e.runFrame();
    }
    // Whether the crowd is still whole: a measurement of fewer actors than
    // it claims is worth nothing.
    bool whole() const {
        int zombies = 0, coins = 0, bombs = 0;
        for (engine::GameObject* o : e.objectsInOrder()) {
            if (o->isPendingDestroy()) continue;
            zombies += o->name() == "zombie";
            coins += o->name() == "goldCoin";
            bombs += o->name() == "bomb";
        }
        return zombies == 50 && coins == 100 && bombs == 10;
    }
};

// Logic and physics of one frame (every component, the routines, the
// physics steps), drawing left out: a fresh busy field for every second.
void BM_BusyFieldFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<BusyField>();
        state.ResumeTiming();
        for (int f = 0; f < 60; ++f) field->e.runFrame();
        state.PauseTiming();
        if (!field->whole()) {
            state.SkipWithError("an actor ended during the measured second");
            break;
        }
        field.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 60);
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()) * 60, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusyFieldFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One 1280x720 frame of that field drawn by the software renderer.
void BM_BusyFieldDrawSoftware(benchmark::State& state) {
    BusyField field;
    if (!field.whole()) {
        state.SkipWithError("the crowd is not whole");
        return;
    }
    auto drawing = engine::SdlRenderer::offscreen(1280, 720);
    if (!drawing || !drawing->fontError().empty()) {
        state.SkipWithError("no software renderer or no fonts");
        return;
    }
    engine::SdlRenderer& renderer = *drawing;
    field.e.setRenderer(std::move(drawing));
    renderer.draw(field.e); // pictures are rasterised once and cached, as in the game
    for (auto _ : state) renderer.draw(field.e);
}
BENCHMARK(BM_BusyFieldDrawSoftware)->Unit(benchmark::kMillisecond);

} // namespace
