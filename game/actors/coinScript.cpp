#include "game/actors/coinScript.h"

#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"


namespace game {

using namespace engine;

void coinScript::onStart() {
    theSprite.reset(gameObject().getComponent<SpriteRenderer>());
    audioPlay.reset(engine().findComponent<AudioManager>());
    gameObject().startRoutine(handleOnOffSprite());
}

Routine coinScript::handleOnOffSprite() {
    co_await wait(kShownSeconds);
    if (SpriteRenderer* sr = theSprite.get()) sr->setEnabled(false);
    int toggles = 0;
    co_await wait(kHiddenSeconds);
    for (;;) {
        if (SpriteRenderer* sr = theSprite.get()) sr->setEnabled(!sr->enabled());
        ++toggles;
        // An even count leaves it hidden, so it goes out of sight.
        if (toggles >= kToggles) {
            engine().destroy(gameObject());
            co_return;
        }
        co_await wait(kToggleSeconds);
    }
}

void coinScript::onTriggerBegin(Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    // Already collected by another touch of this same step: it counts once.
    if (gameObject().isPendingDestroy()) return;
    PrefsStore& store = engine().prefs();
    StoredKeys::increment(store, StoredKeys::kCoins);
    if (AudioManager::effectsOn(engine()) && audioPlay) audioPlay->Play("coin");
    // The game controller refreshes its coin label on its next frame; the
    // bomb button follows at the character's next physics step.
    engine().state<GameState>().updateCoinsBool = true;
    engine().destroy(gameObject());
}

} // namespace game
