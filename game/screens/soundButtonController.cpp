/*
 * Keeps the two stored switches, their pictures and the music in step. At the start the pictures
 * are set from the store and the music is then started or stopped to match; later each toggle
 * flips its stored value and swaps its picture.
 */
#include "game/screens/soundButtonController.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/render/UIImage.h"
#include "game/shared/StoredKeys.h"

namespace game {

void soundButtonController::showPicture(engine::Ref<engine::GameObject>& toggle, const engine::SpriteRef& sprite) {
    if (!toggle) return;
    if (auto* img = toggle->getComponent<engine::UIImage>()) img->sprite = sprite;
}

void soundButtonController::onStart() {
    showSwitches();
    // showSwitches() must run before this test, since it is what looks up audioPlay.
    if (!startsMusic || !audioPlay) return;
    if (engine().prefs().getInt(StoredKeys::kMusic) != 0) {
        audioPlay->Play("mus");
    } else {
        audioPlay->Stop("mus");
    }
}

void soundButtonController::showSwitches() {
    audioPlay.reset(engine().findComponent<AudioManager>());
    auto& prefs = engine().prefs();
    StoredKeys::createIfMissing(prefs, StoredKeys::kMusic);
    StoredKeys::createIfMissing(prefs, StoredKeys::kEffect);
    // Any non-zero value counts as on.
    showPicture(musicToggle, prefs.getInt(StoredKeys::kMusic) != 0 ? musicButtonOn : musicButtonOff);
    showPicture(effectsToggle, prefs.getInt(StoredKeys::kEffect) != 0 ? effectsButtonOn : effectsButtonOff);
}

// The toggles' own click is heard whatever the effects switch says.
void soundButtonController::click() {
    // Looks the player up afresh, so the click does not depend on showSwitches() having run.
    if (AudioManager* player = engine().findComponent<AudioManager>()) player->Play("button");
}

void soundButtonController::MusicTurn() {
    click();
    auto& prefs = engine().prefs();
    // The stored value, not the picture, decides which way a press goes.
    if (prefs.getInt(StoredKeys::kMusic) != 0) {
        prefs.setInt(StoredKeys::kMusic, 0);
        showPicture(musicToggle, musicButtonOff);
        if (audioPlay) audioPlay->Stop("mus");
    } else {
        prefs.setInt(StoredKeys::kMusic, 1);
        showPicture(musicToggle, musicButtonOn);
        if (audioPlay) audioPlay->Play("mus");
    }
}

void soundButtonController::FxTurn() {
    click();
    auto& prefs = engine().prefs();
    if (prefs.getInt(StoredKeys::kEffect) != 0) {
        // Only the value and the picture change here; unlike the music, nothing is started or
        // stopped.
        prefs.setInt(StoredKeys::kEffect, 0);
        showPicture(effectsToggle, effectsButtonOff);
    } else {
        prefs.setInt(StoredKeys::kEffect, 1);
        showPicture(effectsToggle, effectsButtonOn);
    }
}

void soundButtonController::quit() { engine().requestQuit(); }

} // namespace game
