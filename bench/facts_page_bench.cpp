#include "bench/FullRecord.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/Screens.h"
#include "game/screens/leaderBoardManager.h"
#include "game/shared/StoredKeys.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The title with the report card's page of facts open over a full record,
// one square pressed, drawn by the software renderer into a 1280 x 720
// surface: pictures and labels are rasterised on the first frames and
// cached, as in the game.
struct DrawnFactsPage {
    engine::MemoryPrefs prefs;
    engine::Engine e;
    engine::SdlRenderer* renderer = nullptr;

    explicit DrawnFactsPage(benchmark::State& state) {
        prefs.setInt(game::StoredKeys::kTutorial, 1);
        bench::fillFullRecord([this](const engine::AnswerRow& row) { prefs.addAnswer(row); });
        e.setPrefs(&prefs);
        e.setWallClock(std::make_unique<engine::FixedWallClock>(bench::kFullRecordNow));
        auto drawing = engine::SdlRenderer::offscreen(1280, 720);
        if (!drawing || !drawing->fontError().empty()) {
            state.SkipWithError("no software renderer or no fonts");
            return;
        }
        renderer = drawing.get();
        renderer->setSkipUnchangedFrames(false);
        e.setRenderer(std::move(drawing));
        game::registerScreens(e);
        e.startScreen(0);
        e.runFrame();
        for (const char* name : {"ReportCardButton", "FactsButton", "Fact7x8"}) tap(name);
        if (!shown("FactsPage")) state.SkipWithError("the page of facts did not open");
        e.runFrame();
    }
    engine::GameObject* shown(const char* name) {
        for (engine::GameObject* o : e.objectsInOrder())
            if (o->name() == name && o->activeInHierarchy()) return o;
        return nullptr;
    }
    void tap(const char* name) {
        engine::GameObject* o = shown(name);
        if (!o) return;
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        e.input().pushPointer({engine::PointerEvent::Kind::Down, 0, at});
        e.input().pushPointer({engine::PointerEvent::Kind::Up, 0, at});
        e.runFrame();
    }
};

// One whole frame of the open page: what a window without a GPU pays per drawn frame.
void BM_DrawFactsPageSoftware1280x720(benchmark::State& state) {
    DrawnFactsPage page(state);
    if (!page.renderer) return;
    for (auto _ : state) page.renderer->draw(page.e);
}
BENCHMARK(BM_DrawFactsPageSoftware1280x720)->Unit(benchmark::kMillisecond);

// Filling the page afresh, as each showing does: the 156 levels and their squares.
void BM_RefreshFactsPage(benchmark::State& state) {
    DrawnFactsPage page(state);
    if (!page.renderer) return;
    auto* board = page.e.findComponent<game::leaderBoardManager>();
    for (auto _ : state) board->theFactGrid->refresh();
}
BENCHMARK(BM_RefreshFactsPage)->Unit(benchmark::kMillisecond);

} // namespace
