#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace game {

class AudioManager;
class GameManager;
class soundButtonController;

// The pause of the game screen. The pause button (P, Start, Escape, the
// pad's B), and the player leaving the window (see engine::Input::windowAway)
// stop the play field and hold the music, and show the pause panel; only the
// panel's resume button (P, Start, Escape, the pad's B, Enter) goes on, never
// the window's focus coming back by itself. Its leave button leaves the
// screen as the back button does, and the screen load ends the pause. A
// pause is possible only while the field is being played: not behind the
// results panel nor behind any other modal panel (a full-screen advert). A
// departure from the window seen while no pause is possible pauses as soon
// as one is, if the player has not come back by then.
//
// It needs no frame of its own while paused: everything that ends a pause
// comes through the panel's buttons.
class PauseManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> pauseButton;
    engine::Ref<GameManager> game;
    // The toggles on the panel, shown afresh at each pause.
    engine::Ref<soundButtonController> soundSettings;

    void onStart() override;
    void onFrame() override;
    // A screen left while paused must not leave the sounds on hold.
    void onRemove() override;

    // Pauses when a pause is possible; returns whether it paused.
    bool pause();
    void resume();
    bool canPause() const;
    bool isPaused() const;

private:
    bool resultsShown() const;
    AudioManager* sounds() const;

    std::uint64_t departuresSeen_ = 0;
    bool holding_ = false;
};

} // namespace game
