/*
 * Binds each screen name to its builder; the order of the calls sets the build order.
 */
#include "game/layouts/Screens.h"

#include "game/layouts/ScreenLayouts.h"

namespace game {

void registerScreens(engine::Engine& engine) {
    engine.addScreen(kTitleScreen, buildTitleScreen);
    engine.addScreen(kSelectQuestionsScreen, buildSelectQuestionsScreen);
    engine.addScreen(kGameScreen, buildGameScreen);
}

} // namespace game
