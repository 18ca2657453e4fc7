#include "game/actors/bombScript.h"

#include "engine/physics/Collider.h"

namespace game {

using namespace engine;

void bombScript::onStart() {
    audioPlay.reset(engine().findComponent<AudioManager>());
    gameObject().startRoutine(theBombProcess());
}

Routine bombScript::theBombProcess() {
    co_await wait(kFuseSeconds);
    // A zombie may have set it off earlier in this very frame: the routine
    // only ends when the bomb is removed, at the end of the frame.
    if (gameObject().isPendingDestroy()) co_return;
    spawnExplosion();
    if (GameObject* blast = theBombBlows.get()) engine().destroy(*blast, kExplosionSeconds);
    // The routine ends with the bomb, so nothing after this blast can follow.
    engine().destroy(gameObject());
    playBlast();
}

void bombScript::onTriggerBegin(Collider& other) {
    GameObject& zombie = other.gameObject();
    if (zombie.tag() != "Enemy") return;
    // Zombies that reach it in the same step as the first go with that one
    // blast; the bomb itself blows only once.
    const bool firstBlast = !gameObject().isPendingDestroy();
    if (firstBlast) spawnExplosion();
    if (zombieExplode) {
        const Vec3 e = zombie.position();
        engine().spawn(zombieExplode, {e.x, e.y + kEffectHeight, e.z});
    }
    if (firstBlast) {
        engine().destroy(gameObject());
        if (GameObject* blast = theBombBlows.get()) engine().destroy(*blast, kExplosionSeconds);
    }
    engine().destroy(zombie, kZombieRemovalSeconds);
    if (firstBlast) playBlast();
}

void bombScript::spawnExplosion() {
    if (!theExplosion) return;
    const Vec3 b = gameObject().position();
    theBombBlows.reset(&engine().spawn(theExplosion, {b.x, b.y + kEffectHeight, b.z}));
}

void bombScript::playBlast() {
    if (AudioManager::effectsOn(engine()) && audioPlay) audioPlay->Play("bomb");
}

} // namespace game
