#include "game/actors/Explode.h"

namespace game {

using namespace engine;

void Explode::onStart() {
    rigidedBods = gameObject().getComponent<Rigidbody>();
    theSprite = gameObject().getComponent<SpriteRenderer>();
    // Two statements, so x is always the first draw of the pair.
    const float x = float(engine().random().range(-8, 8));
    const float y = float(engine().random().range(-8, 8));
    if (rigidedBods) {
        rigidedBods->makeDynamic();
        rigidedBods->applyImpulse({x, y});
    }
    gameObject().startRoutine(handleOnOffSprite());
}

Routine Explode::handleOnOffSprite() {
    co_await wait(0.5f);
    if (theSprite) theSprite->setEnabled(false);
    float delay = kFirstDelay;
    int count = 0;
    co_await wait(kFirstDelay);
    for (;;) {
        if (theSprite) theSprite->setEnabled(!theSprite->enabled());
        delay -= 0.01f;
        ++count;
        if (count >= kToggles) {
            // The first piece to finish takes the whole effect; the others'
            // requests in the same frame change nothing. A piece set up on its
            // own has no effect around it and removes just itself.
            GameObject* effect = gameObject().parent();
            engine().destroy(effect ? *effect : gameObject());
            co_return;
        }
        co_await wait(delay);
    }
}

} // namespace game
