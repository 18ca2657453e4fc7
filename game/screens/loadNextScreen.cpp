#include "game/screens/loadNextScreen.h"

#include "engine/prefs/PrefsStore.h"
#include "game/screens/AudioManager.h"

namespace game {

void loadNextScreen::LoadNextScreen() {
    if (engine().prefs().getInt("effect") == 1)
        if (AudioManager* player = engine().findComponent<AudioManager>()) player->Play("button");
    engine().loadScreen(engine().currentScreen() + 1);
}

} // namespace game
