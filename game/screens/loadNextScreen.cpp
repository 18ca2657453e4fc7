/*
 * Plays the click, then asks the engine for the current screen plus one.
 */
#include "game/screens/loadNextScreen.h"

#include "game/shared/AudioManager.h"

namespace game {

void loadNextScreen::LoadNextScreen() {
    AudioManager::playEffect(engine(), "button");
    engine().loadScreen(engine().currentScreen() + 1);
}

} // namespace game
