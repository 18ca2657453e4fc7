/*
 * Moves a zombie towards the character in physics steps and ends it on contact. Set-up looks up
 * the character and the audio manager and draws the speed; the steps and the groan routine work
 * from those references and pass over an empty one. The sign of the horizontal scale and
 * facingRight have to change together, so a turn goes through Flip.
 */
#include "game/actors/enemyScript.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Player.h"
#include "game/shared/AudioManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float kChaseRange = 20.f;
// A zombie at or below this height walks on the ground line; the line itself
// lies below it, so once down a zombie stays down.
constexpr float kOnGroundLine = -2.74f;
constexpr float kGroundLineY = -2.8f;
constexpr Vec2 kThrow{0, 15};
} // namespace

void enemyScript::onStart() {
    audioPlay.reset(engine().findComponent<AudioManager>());
    player.reset(engine().findWithTag("Player"));
    speed = engine().random().range(1.f, 2.5f);
    // Read once: a zombie keeps the sound setting it was born with.
    if (AudioManager::effectsOn(engine())) gameObject().startRoutine(playZombieSound());
}

Routine enemyScript::playZombieSound() {
    co_await wait(2.f);
    for (;;) {
        const int n = engine().random().range(0, 2);
        if (audioPlay) audioPlay->Play(n == 1 ? "ZombieSound2" : "ZombieSound");
        co_await wait(5.f);
    }
}

void enemyScript::onPhysicsStep() {
    GameObject* target = player.get();
    if (!target) return;
    GameObject& self = gameObject();
    const Vec3 c = target->position();
    const Vec3 z = self.position();
    // The negated test also leaves the zombie standing at exactly 20 units, or when the distance
    // is not a number.
    if (!(distance(c, z) < kChaseRange)) return;

    // On the line both ends of the move get the same height, so a jumping character does not lift
    // the zombie.
    const bool onGroundLine = z.y <= kOnGroundLine;
    const Vec2 from = onGroundLine ? Vec2{z.x, kGroundLineY} : Vec2{z.x, z.y};
    const Vec2 to = onGroundLine ? Vec2{c.x, kGroundLineY} : Vec2{c.x, c.y};
    const float maxStep = speed * engine().deltaTime();
    const Vec2 delta = to - from;
    const float left = delta.length();
    // At speed 2 a step of 0.02 seconds covers 0.04 units. A nearer target is reached exactly,
    // which also keeps a distance of zero out of the division.
    const Vec2 moved = left <= maxStep ? to : from + delta * (maxStep / left);
    self.setPosition({moved.x, moved.y, 0});

    // Compared after the move; at equal x neither test holds and the zombie keeps its facing.
    const float x = self.position().x;
    if (c.x > x && !facingRight) Flip();
    if (c.x < x && facingRight) Flip();
}

void enemyScript::Flip() {
    Vec3 scale = gameObject().localScale();
    scale.x = -scale.x;
    gameObject().setLocalScale(scale);
    facingRight = !facingRight;
}

void enemyScript::onTriggerBegin(Collider& other) {
    GameObject& touched = other.gameObject();
    if (touched.tag() != "Player") return;
    if (spawn) {
        const Vec3 at = gameObject().position();
        if (explosion) engine().destroy(engine().spawn(explosion, at), 1.f);
        // The burst's pieces remove it when they are done.
        if (zombieExplode) engine().spawn(zombieExplode, at);
        if (Player* p = engine().findComponent<Player>()) p->spawnTheLostCoins();
        spawn = false;
    }
    // Replaces the velocity, so a falling character is thrown as hard as a standing one.
    if (auto* body = touched.getComponent<Rigidbody>()) body->setVelocity(kThrow);
    engine().destroy(gameObject());
}

} // namespace game
