#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"

#include <array>
#include <cstdint>

namespace game {

class AudioManager;
class GameManager;
class theBomb;

// The character the child steers. The on-screen buttons only set state; the
// walking, the ground test, the keyboard and the footsteps happen in the
// physics step. Bombs cost kBombPrice stored coins; touching anything tagged
// "damagePlayer" throws the character up and costs 20.
class Player : public engine::Component {
public:
    // Units per second, by buttons and by keyboard alike.
    static constexpr float kWalkSpeed = 5.f;

    // Vertical velocity of a jump, units per second.
    float jumpHeight = 1.f;
    engine::Ref<engine::GameObject> groundCheck;
    float groundCheckRadius = 0.f;
    std::uint32_t whatIsGround = 0;
    // The latest physics step's ground test; both jumps read it.
    bool isGrounded = false;
    engine::TemplateRef dropBomb;
    // The spill uses all ten.
    std::array<engine::Ref<engine::GameObject>, 10> loseCoins;
    engine::TemplateRef theCoin;
    engine::Ref<engine::GameObject> theReduceCoinPoint;
    engine::TemplateRef theReduceCoinObject;

    void onStart() override;
    void onPhysicsStep() override;
    void onTriggerBegin(engine::Collider& other) override;

    void jump();
    void moveLeftPressed();
    void moveLeftReleased();
    void moveRightPressed();
    void moveRightReleased();
    void dropTheBomb();
    void spawnTheLostCoins();
    void HandleMovement(float horiz);
    void moveLeftPlayer();
    void moveRightPlayer();

private:
    void Flip(float horiz);
    // The coin label and the bomb button follow the stored count; either may
    // be missing from a small set-up.
    void refreshCoinDisplay();
    void playEffect(const char* name);
    void setVerticalVelocity(float vy);

    engine::Ref<engine::Rigidbody> myRidgidbody;
    float speed = kWalkSpeed;
    engine::Ref<engine::Animator> theAnim;
    bool facingRight = false;
    int animationHappen = 0;
    bool moveLeft = false;
    bool moveRight = false;
    float horizontal = 0.f;
    int spawnBombLeft = 0;
    engine::Ref<GameManager> theGam;
    engine::Ref<theBomb> thebomb;
    engine::Ref<AudioManager> audioPlay;
    float theMaxTimeForRun = 0.25f;
    float playSoundTimer = 0.f;
};

} // namespace game
