/*
 * Moves the character, charges for bombs and takes coins for hits. onStart looks up the components
 * once, and each use tests for a missing one. A physics step tests the ground first, then applies
 * the axis through the body, and last lets a held button move the object. The stored coin count is
 * shared state: dropTheBomb and onTriggerBegin write it, then call refreshCoinDisplay.
 */
#include "game/actors/Player.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTransaction.h"
#include "game/actors/theBomb.h"
#include "game/quiz/GameManager.h"
#include "game/shared/AudioManager.h"
#include "game/shared/BombPrice.h"
#include "game/shared/StoredKeys.h"

#include <cmath>
#include <cstdint>

namespace game {

using namespace engine;

namespace {
constexpr int kDamageCost = 20;
constexpr Vec2 kThrow{0, 15};
constexpr float kWalkScale = 0.663f;
} // namespace

void Player::onStart() {
    playSoundTimer = theMaxTimeForRun;
    audioPlay.reset(engine().findComponent<AudioManager>());
    thebomb.reset(engine().findComponent<theBomb>());
    theGam.reset(engine().findComponent<GameManager>());
    myRidgidbody.reset(gameObject().getComponent<Rigidbody>());
    theAnim.reset(gameObject().getComponent<Animator>());
    facingRight = true;
    if (thebomb) thebomb->checkStatus();
}

void Player::playEffect(const char* name) {
    if (AudioManager::effectsOn(engine()) && audioPlay) audioPlay->Play(name);
}

void Player::refreshCoinDisplay() {
    if (theGam) theGam->updateCoinCount();
    if (thebomb) thebomb->checkStatus();
}

void Player::setVerticalVelocity(float vy) {
    if (myRidgidbody) myRidgidbody->setVelocity({myRidgidbody->velocity().x, vy});
}

void Player::jump() {
    // The button answers with its sound even in the air.
    playEffect("jump");
    if (isGrounded) setVerticalVelocity(jumpHeight);
}

void Player::moveLeftPressed() {
    animationHappen = 1;
    moveLeft = true;
    playSoundTimer = theMaxTimeForRun;
}

void Player::moveLeftReleased() {
    animationHappen = -1;
    moveLeft = false;
    // Side for the next bomb, read by dropTheBomb: -1 shifts it 0.1 to the left. It is set at the
    // release and stays 0, no shift, until the first one.
    spawnBombLeft = -1;
}

void Player::moveRightPressed() {
    animationHappen = 1;
    moveRight = true;
    playSoundTimer = theMaxTimeForRun;
}

void Player::moveRightReleased() {
    animationHappen = -1;
    moveRight = false;
    spawnBombLeft = 1;
}

void Player::onPhysicsStep() {
    PrefsStore& prefs = engine().prefs();
    // Below the price this step refreshes nothing; a drop or a hit refreshes for itself after
    // writing the count.
    if (prefs.getInt(StoredKeys::kCoins) >= kBombPrice) refreshCoinDisplay();

    // The timer counts only while it can lead to a sound, so the first step
    // after a press is a whole interval away.
    if (AudioManager::effectsOn(engine()) && (moveLeft || moveRight)) {
        // If deltaTime() is 0.02, the 0.25 interval has 0.01 left after 12 steps and drops below
        // zero on the 13th, which plays the sound.
        playSoundTimer -= engine().deltaTime();
        if (playSoundTimer < 0) {
            if (audioPlay) audioPlay->Play("run");
            playSoundTimer = theMaxTimeForRun;
        }
    }

    // Cleared first, so a character without a ground check counts as airborne and neither jump
    // lifts it.
    isGrounded = false;
    if (GameObject* check = groundCheck.get()) {
        const Vec3 at = check->position();
        isGrounded = engine().physics().overlapCircle({at.x, at.y}, groundCheckRadius, whatIsGround);
    }

    Input& input = engine().input();
    horizontal = input.axis("Horizontal");
    // Held, not just pressed: every grounded step while the key is down jumps again.
    if (input.keyHeld(Key::Space) && isGrounded) setVerticalVelocity(jumpHeight);

    // The axis goes first because the button walk overwrites its results: with a neutral axis this
    // sets the animator's "speed" to 0, and a held button then raises it to 1. With both buttons
    // held the two moves cancel and the right-facing scale, written last, wins.
    HandleMovement(horizontal);
    Flip(horizontal);
    if (moveLeft) moveLeftPlayer();
    if (moveRight) moveRightPlayer();
}

void Player::HandleMovement(float horiz) {
    // Only x is replaced, so a jump set earlier in the step keeps its vertical velocity.
    if (myRidgidbody) myRidgidbody->setVelocity({speed * horiz, myRidgidbody->velocity().y});
    if (theAnim) theAnim->setFloat("speed", std::fabs(horiz));
}

void Player::Flip(float horiz) {
    GameObject& self = gameObject();
    if (horiz > 0 && !facingRight) {
        facingRight = true;
    } else if (horiz < 0 && facingRight) {
        facingRight = false;
    } else {
        // Zero input, or input towards the side already faced, leaves the scale alone; mirroring
        // it each step would make the figure flicker.
        return;
    }
    Vec3 scale = self.localScale();
    scale.x = -scale.x;
    self.setLocalScale(scale);
}

// Button walking moves the object itself, past the body, and sets the
// scale's sign outright; `facingRight` is the keyboard's alone.
void Player::moveLeftPlayer() {
    GameObject& self = gameObject();
    self.setPosition(self.position() + Vec3{-1, 0, 0} * (speed * engine().deltaTime()));
    self.setLocalScale({-kWalkScale, kWalkScale, kWalkScale});
    // Releasing the other button leaves -1 here while this one is still held; the absolute value
    // keeps the walk animation at 1.
    if (theAnim) theAnim->setFloat("speed", float(std::abs(animationHappen)));
}

void Player::moveRightPlayer() {
    GameObject& self = gameObject();
    self.setPosition(self.position() + Vec3{1, 0, 0} * (speed * engine().deltaTime()));
    if (theAnim) theAnim->setFloat("speed", float(std::abs(animationHappen)));
    self.setLocalScale({kWalkScale, kWalkScale, kWalkScale});
}

void Player::dropTheBomb() {
    PrefsStore& prefs = engine().prefs();
    // This test also keeps the subtraction below from taking the count under zero.
    if (prefs.getInt(StoredKeys::kCoins) < kBombPrice) return;
    const Vec3 p = gameObject().position();
    if (dropBomb) engine().spawn(dropBomb, {p.x + float(spawnBombLeft) * 0.1f, p.y, p.z});
    if (theReduceCoinObject) {
        GameObject& marker = engine().spawn(theReduceCoinObject, {p.x, p.y + 1, p.z});
        if (GameObject* point = theReduceCoinPoint.get()) marker.setParent(point, true);
        // Set after the parenting, because a local scale is relative to the parent.
        marker.setLocalScale({1, 1, 1});
    }
    {
        PrefsTransaction scope(prefs);
        prefs.setInt(StoredKeys::kCoins, prefs.getInt(StoredKeys::kCoins) - kBombPrice);
    }
    refreshCoinDisplay();
    playEffect("createBomb");
}

void Player::spawnTheLostCoins() {
    if (!theCoin) return;
    Random& random = engine().random();
    for (const Ref<GameObject>& point : loseCoins) {
        // A spill point missing from the screen spills from the character's centre.
        const Vec3 at = point ? point->position() : gameObject().position();
        GameObject& coin = engine().spawn(theCoin, at);
        // Separate statements fix the order of the draws, and they are made even when the coin has
        // no body, so the random sequence does not depend on it.
        const float vx = random.range(-5.f, 5.f);
        const float vy = random.range(5.f, 10.f);
        if (auto* body = coin.getComponent<Rigidbody>()) body->setVelocity({vx, vy});
    }
}

void Player::onTriggerBegin(Collider& other) {
    if (other.gameObject().tag() != "damagePlayer") return;
    if (myRidgidbody) myRidgidbody->setVelocity(kThrow);
    PrefsStore& prefs = engine().prefs();
    {
        PrefsTransaction scope(prefs);
        // Widened to 64 bits so that the subtraction cannot overflow, then held at zero: 50 coins
        // leave 30, while 15 give -5 and are stored as 0.
        const std::int64_t left = std::int64_t(prefs.getInt(StoredKeys::kCoins)) - kDamageCost;
        prefs.setInt(StoredKeys::kCoins, left < 0 ? 0 : std::int32_t(left));
    }
    refreshCoinDisplay();
}

} // namespace game
