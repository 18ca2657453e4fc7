#include "game/layouts/Screens.h"

namespace game {

void registerScreens(engine::Engine& engine) {
    // Their contents arrive with the layouts; the order and names are fixed now.
    engine.addScreen(kTitleScreen, [](engine::Engine&) {});
    engine.addScreen(kSelectQuestionsScreen, [](engine::Engine&) {});
    engine.addScreen(kGameScreen, [](engine::Engine&) {});
}

} // namespace game
