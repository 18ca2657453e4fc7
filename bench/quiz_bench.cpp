#include "engine/prefs/MemoryPrefs.h"
#include "game/layouts/Screens.h"
#include "game/quiz/GameManager.h"

#include <benchmark/benchmark.h>

namespace {

// One question on the real game screen: fresh arrays, the draw, both
// question boxes and all four answer boxes set.
void BM_SetUpOneQuestion(benchmark::State& state) {
    engine::MemoryPrefs prefs;
    engine::Engine e;
    e.setPrefs(&prefs);
    game::registerScreens(e);
    e.state<game::GameState>().timeTables = {3, 7, 12};
    e.startScreen(2);
    e.runFrame();
    auto* game = e.findComponent<game::GameManager>();
    for (auto _ : state) {
        game->potAnswers.clear();
        game->question = {};
        game->questionNumbers = {};
        game->answerNumbers = {};
        game->timesTablesToTest();
        game->theQuestionSetup();
        game->populateAnswerBoxes();
        benchmark::DoNotOptimize(game->finalAnswer);
    }
}
BENCHMARK(BM_SetUpOneQuestion)->Unit(benchmark::kMicrosecond);

} // namespace
