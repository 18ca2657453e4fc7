#include "game/quiz/ThinkingTime.h"

#include "game/actors/Player.h"
#include "game/layouts/PlayField.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// From feet `height` above the ground, moving up at `velocityY`, until they
// are back on it: the later root of height + v t - g t^2 / 2 = 0.
float landingSeconds(float height, float velocityY, float gravity) {
    if (gravity <= 0) return 0;
    const float h = std::max(0.f, height);
    return (velocityY + std::sqrt(velocityY * velocityY + 2 * gravity * h)) / gravity;
}

// From take-off until the feet have risen `rise`: the earlier root of
// v t - g t^2 / 2 = rise. A jump that never gets that high counts its
// whole climb, so the figure stays finite on a field set up wrong.
float riseSeconds(float rise, float jumpSpeed, float gravity) {
    if (rise <= 0 || jumpSpeed <= 0) return 0;
    if (gravity <= 0) return rise / jumpSpeed;
    const float under = jumpSpeed * jumpSpeed - 2 * gravity * rise;
    return (jumpSpeed - std::sqrt(std::max(0.f, under))) / gravity;
}

} // namespace

ThinkingTime::Field ThinkingTime::gameField() {
    Field f;
    f.gravity = kWorldGravity * kPlayerGravityScale;
    f.jumpSpeed = kPlayerJumpSpeed;
    f.walkSpeed = Player::kWalkSpeed;
    f.groundFeetY = kPlayerFeetRestY;
    f.reach = kAnswerBoxTriggerSize.x / 2 + kPlayerWidth / 2;
    f.rise = kAnswerBoxUndersideY - (kPlayerFeetRestY + kPlayerHeight);
    return f;
}

float ThinkingTime::leastSeconds(const Start& start, float boxX, const Field& field) {
    float seconds = 0;
    if (!start.grounded) seconds += landingSeconds(start.feetY - field.groundFeetY, start.velocityY, field.gravity);
    const float walk = std::max(0.f, std::fabs(start.x - boxX) - field.reach);
    if (walk > 0 && field.walkSpeed > 0) seconds += walk / field.walkSpeed;
    return seconds + riseSeconds(field.rise, field.jumpSpeed, field.gravity);
}

float ThinkingTime::thinkingSeconds(float rawSeconds, float leastSeconds) {
    return std::max(0.f, rawSeconds - leastSeconds);
}

} // namespace game
