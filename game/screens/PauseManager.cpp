/*
 * Pauses and resumes the game screen. The active panel is itself the paused state, so pause and
 * resume switch it together with the engine's pause. onFrame compares the input's count of window
 * departures with departuresSeen_ and tries to pause when they differ. holding_ records that this
 * object put the sounds on hold, so that resume or onRemove lets them go just once.
 */
#include "game/screens/PauseManager.h"

#include "engine/input/Input.h"
#include "engine/ui/UIRouter.h"
#include "game/quiz/GameManager.h"
#include "game/screens/soundButtonController.h"
#include "game/shared/AudioManager.h"

namespace game {

void PauseManager::onStart() {
    // Departures from before this screen started must not pause it.
    departuresSeen_ = engine().input().windowDepartures();
    if (panel) panel->setActive(false);
}

void PauseManager::onFrame() {
    const bool results = resultsShown();
    if (pauseButton && pauseButton->activeSelf() == results) pauseButton->setActive(!results);
    engine::Input& input = engine().input();
    const std::uint64_t departures = input.windowDepartures();
    // If a pause is refused while the window is still away, the counts stay unequal and the next
    // frame tries again.
    if (departures == departuresSeen_) return;
    // Pausing brings the count up to date; a player who came back before a
    // pause was possible wants none.
    if (!pause() && !input.windowAway()) departuresSeen_ = departures;
}

bool PauseManager::resultsShown() const {
    const GameManager* g = game.get();
    const engine::GameObject* results = g ? g->gameOverScreen.get() : nullptr;
    return results && results->activeInHierarchy();
}

AudioManager* PauseManager::sounds() const { return AudioManager::instance(engine()).get(); }

bool PauseManager::isPaused() const { return panel && panel->activeSelf(); }

bool PauseManager::canPause() const {
    // Without a panel there would be no resume button to end the pause, so none is begun.
    if (!panel || isPaused() || resultsShown()) return false;
    return engine().ui().topmostModal() == nullptr;
}

bool PauseManager::pause() {
    if (!canPause()) return false;
    engine().setPaused(true);
    // Without this, the departure that led here would still count as new.
    departuresSeen_ = engine().input().windowDepartures();
    if (soundButtonController* settings = soundSettings.get()) settings->showSwitches();
    // Over everything on the screen, the advert banner too.
    engine().bringToFront(*panel);
    panel->setActive(true);
    if (AudioManager* player = sounds()) {
        player->hold();
        // Set only when there was a manager to hold, so a release always answers a hold.
        holding_ = true;
    }
    return true;
}

void PauseManager::resume() {
    if (!isPaused()) return;
    panel->setActive(false);
    engine().setPaused(false);
    // Whatever happened to the window while paused is behind us.
    departuresSeen_ = engine().input().windowDepartures();
    if (AudioManager* player = sounds(); player && holding_) player->release();
    holding_ = false;
}

void PauseManager::onRemove() {
    // After a resume this is already false, so leaving the screen does not release the sounds a
    // second time.
    if (!holding_) return;
    holding_ = false;
    if (AudioManager* player = sounds()) player->release();
}

} // namespace game
