#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "game/shared/AudioManager.h"

namespace game {

// The music and effects toggles and the quit button. It creates the stored
// switches "music" and "effect" (1 when missing), shows them and starts or
// stops the music.
class soundButtonController : public engine::Component {
public:
    // The title sets the music going as it opens; toggles shown over a game
    // that is already playing its music leave it alone.
    bool startsMusic = true;
    engine::SpriteRef musicButtonOff;
    engine::SpriteRef musicButtonOn;
    engine::SpriteRef effectsButtonOff;
    engine::SpriteRef effectsButtonOn;
    engine::Ref<engine::GameObject> effectsToggle;
    engine::Ref<engine::GameObject> musicToggle;
    engine::Ref<AudioManager> audioPlay;

    void onStart() override;
    // Shows the stored switches on the toggles (for toggles that show again
    // later, like those of the pause panel).
    void showSwitches();
    void MusicTurn();
    void FxTurn();
    void quit();

private:
    void showPicture(engine::Ref<engine::GameObject>& toggle, const engine::SpriteRef& sprite);
    void click();
};

} // namespace game
