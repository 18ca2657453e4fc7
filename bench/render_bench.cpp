#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/Animations.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"

#include <benchmark/benchmark.h>

namespace {

// A screen at its build position, drawn by the software renderer into a
// 1280 x 720 surface, two frames in: pictures and labels are rasterised on
// the first frame and cached, as in the game.
struct DrawnScreen {
    engine::MemoryPrefs prefs;
    engine::Engine e;
    engine::SdlRenderer* renderer = nullptr;

    DrawnScreen(benchmark::State& state, bool skipUnchanged) {
        e.setPrefs(&prefs);
        auto drawing = engine::SdlRenderer::offscreen(1280, 720);
        if (!drawing || !drawing->fontError().empty()) {
            state.SkipWithError("no software renderer or no fonts");
            return;
        }
        renderer = drawing.get();
        renderer->setSkipUnchangedFrames(skipUnchanged);
        e.setRenderer(std::move(drawing));
        game::registerScreens(e);
        e.state<game::GameState>().timeTables = {3, 7, 12};
        e.startScreen(std::size_t(state.range(0)));
        e.runFrame();
        e.runFrame();
        state.SetLabel(e.screenName(std::size_t(state.range(0))));
    }
};

// One whole frame: what a window without a GPU pays per drawn frame.
// Argument: build position (0 title, 1 table selection, 2 the game).
void BM_DrawScreenSoftware1280x720(benchmark::State& state) {
    DrawnScreen screen(state, false);
    if (!screen.renderer) return;
    for (auto _ : state) screen.renderer->draw(screen.e);
}
BENCHMARK(BM_DrawScreenSoftware1280x720)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frame when nothing changed: what a still screen costs a frame
// with unchanged frames skipped (the window's setting).
void BM_StillFrameSkipped(benchmark::State& state) {
    DrawnScreen screen(state, true);
    if (!screen.renderer) return;
    const std::uint64_t drawnBefore = screen.renderer->framesDrawn();
    for (auto _ : state) screen.renderer->draw(screen.e);
    if (screen.renderer->framesDrawn() != drawnBefore) state.SkipWithError("a still screen was drawn again");
}
BENCHMARK(BM_StillFrameSkipped)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Whole frames of the game (logic, animators and drawing) with 50 zombies
// walking: every frame shows other drawings, yet none is rasterised again.
void BM_AnimatedGameFrameSoftware(benchmark::State& state) {
    DrawnScreen screen(state, false);
    if (!screen.renderer) return;
    game::LayoutKit kit(screen.e);
    for (int i = 0; i < 50; ++i) {
        engine::GameObject& look =
            kit.sprite("Walker", "zombieWalk1", {-8.5f + 0.35f * float(i), -2.6f, 0}, {0.9f, 1.2f}, 4);
        game::addZombieAnimation(kit, look);
    }
    for (int i = 0; i < 30; ++i) screen.e.runFrame();
    const std::uint64_t rasterised = screen.renderer->spritesRasterised();
    for (auto _ : state) screen.e.runFrame();
    state.counters["rasterised"] = double(screen.renderer->spritesRasterised() - rasterised);
    if (screen.renderer->spritesRasterised() != rasterised) state.SkipWithError("a walking zombie was rasterised again");
}
BENCHMARK(BM_AnimatedGameFrameSoftware)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
