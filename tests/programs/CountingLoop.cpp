// The game controller's counting path without end, on a real store file, for
// a test that kills it at random moments. Says "counting" once the game
// screen has started, then counts right answers (some after a wrong box)
// until it is killed, saying "counted" after each one.
//     counting_loop STORE SEED
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"

#include <cstdio>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: counting_loop STORE SEED\n", stderr);
        return 2;
    }
    engine::Log log;
    auto opened = engine::SqlitePrefs::open(argv[1], log, engine::SqlitePrefs::Location::Given);
    if (!opened.savesToDisk) return 3;
    const auto seed = std::stoull(argv[2]);
    engine::Engine::Options options;
    options.seed = seed;
    engine::Engine engine(options);
    engine.setPrefs(opened.store.get());
    game::registerScreens(engine);
    auto& state = engine.state<game::GameState>();
    state.timeTables = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    engine.startScreen(*engine.screenPosition(game::kGameScreen));
    engine.runFrame();
    std::puts("counting");
    std::fflush(stdout);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    for (;;) {
        // A wrong box butted first: the answer counts in "totQues" only.
        if (random() % 3 == 0) state.zombieSpawned = true;
        state.newQuestion = true;
        engine.runFrame();
        std::puts("counted");
        std::fflush(stdout);
    }
}
