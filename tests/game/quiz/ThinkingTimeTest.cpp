#include "../actors/ScreenControls.h"
#include "QuizTestSupport.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Player.h"
#include "game/layouts/PlayField.h"
#include "game/quiz/ThinkingTime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using game::ThinkingTime;
using testsupport::characterOf;
using testsupport::standAt;

namespace {

// ------------------------------------------------------------ the field

// Everything gameField() gives, read back from the game screen as built.
TEST(ThinkingField, IsTheGameScreensOwn) {
    testsupport::GameScreen s({6});
    engine::GameObject& character = characterOf(s.engine);
    standAt(s, 0);
    const ThinkingTime::Field field = ThinkingTime::gameField();

    const auto* body = character.getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(field.gravity, -s.engine.physics().gravity().y * body->gravityScale());
    EXPECT_FLOAT_EQ(field.jumpSpeed, character.getComponent<game::Player>()->jumpHeight);
    EXPECT_NEAR(field.groundFeetY, character.position().y, 0.002f) << "where the feet came to rest";

    // The character's collider is the first on its object: the body the boxes feel.
    const auto* own = character.getComponent<engine::BoxCollider>();
    const float ownWidth = own->size().x * character.localScale().x;
    const float ownTop = character.position().y + (own->offset().y + own->size().y / 2) * character.localScale().y;
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        engine::GameObject& box = s.box(slot);
        const auto* trigger = box.getComponent<engine::BoxCollider>();
        ASSERT_TRUE(trigger && trigger->isTrigger());
        EXPECT_FLOAT_EQ(field.reach, trigger->size().x / 2 + ownWidth / 2);
        const float underside = box.position().y + trigger->offset().y - trigger->size().y / 2;
        EXPECT_NEAR(field.rise, underside - ownTop, 0.002f);
    }
}

TEST(ThinkingField, WalksAtTheCharactersSpeed) {
    testsupport::GameScreen s({6});
    engine::GameObject& character = characterOf(s.engine);
    standAt(s, -3);
    const float x = character.position().x;
    const std::uint64_t steps = s.engine.physicsStepsTaken();
    testsupport::fingerDown(s.engine, "MoveRight");
    for (int i = 0; i < 60; ++i) s.engine.runFrame();
    testsupport::fingerUp(s.engine, "MoveRight");
    // By the steps taken, not the frames: a 60 Hz frame holds 0 or 1 of the 50 Hz steps.
    const double seconds = double(s.engine.physicsStepsTaken() - steps) * s.engine.fixedStep();
    EXPECT_NEAR((character.position().x - x) / seconds, ThinkingTime::gameField().walkSpeed, 0.01);
}

// A jump from where the field says the box is just in reach butts it; from
// a little further out it does not. Box2D's skins (0.01 on each shape)
// give the jump a little more than the two half-widths.
TEST(ThinkingField, TheReachIsWhereAJumpStillButtsTheBox) {
    const ThinkingTime::Field field = ThinkingTime::gameField();
    struct Case {
        float beyond;
        bool butts;
    };
    for (const Case c : {Case{-0.01f, true}, Case{0.05f, false}}) {
        SCOPED_TRACE(c.beyond);
        testsupport::GameScreen s({6});
        const int slot = 2;
        standAt(s, game::kAnswerBoxX[slot] + field.reach + c.beyond);
        testsupport::fingerDown(s.engine, "JumpButton");
        bool bumped = false;
        for (int i = 0; i < 60 && !bumped; ++i) {
            s.engine.runFrame();
            bumped = s.answerBox(slot).isMoving;
        }
        EXPECT_EQ(bumped, c.butts);
    }
}

// ------------------------------------------------------------ least time

// Round numbers: a jump at 10 under a pull of 10 tops out at 5 after 1 s.
ThinkingTime::Field roundField() {
    ThinkingTime::Field f;
    f.gravity = 10;
    f.jumpSpeed = 10;
    f.walkSpeed = 2;
    f.groundFeetY = -3;
    f.reach = 1;
    f.rise = 3.2f; // 10 t - 5 t^2 = 3.2 at t = 0.4
    return f;
}

struct LeastCase {
    const char* name;
    ThinkingTime::Start start;
    float boxX;
    bool gameField;
    float seconds;
};
void PrintTo(const LeastCase& c, std::ostream* os) { *os << c.name; }

class LeastTime : public testing::TestWithParam<LeastCase> {};

TEST_P(LeastTime, IsTheLandingTheWalkAndTheRise) {
    const LeastCase& c = GetParam();
    const ThinkingTime::Field field = c.gameField ? ThinkingTime::gameField() : roundField();
    EXPECT_NEAR(ThinkingTime::leastSeconds(c.start, c.boxX, field), c.seconds, 1e-4f);
}

// The game's numbers: a pull of 58.86, a jump at 18.5, a reach of 1.65 and
// a rise of 2.0814, which the jump covers in 0.14679 s.
constexpr float kGameRise = 0.146785f;
constexpr float kFeet = game::kPlayerFeetRestY;

INSTANTIATE_TEST_SUITE_P(
    Positions, LeastTime,
    testing::Values(
        LeastCase{"RoundUnderTheBox", {4, -3, 0, true}, 4, false, 0.4f},
        LeastCase{"RoundAtReach", {5, -3, 0, true}, 4, false, 0.4f},
        LeastCase{"RoundBeyondReachOnTheLeft", {-2, -3, 0, true}, 4, false, 2.5f + 0.4f},
        LeastCase{"RoundBeyondReachOnTheRight", {9, -3, 0, true}, 4, false, 2.f + 0.4f},
        // 5 above the ground, still: sqrt(2 * 5 / 10) = 1 s to land.
        LeastCase{"RoundFalling", {4, 2, 0, false}, 4, false, 1.f + 0.4f},
        // Rising at 10 from the ground: up and down again in 2 s.
        LeastCase{"RoundRisingFromTheGround", {4, -3, 10, false}, 4, false, 2.f + 0.4f},
        // 15 up, falling at 10: -10 t - 5 t^2 = -15 at t = 1.
        LeastCase{"RoundFallingFast", {4, 12, -10, false}, 4, false, 1.f + 0.4f},
        LeastCase{"RoundInTheAirAndAway", {0, 2, 0, false}, 4, false, 1.f + 1.5f + 0.4f},
        // Grounded wins over a height that says otherwise (the feet sink into
        // the ground's skin, or a step reports the ground a little early).
        LeastCase{"RoundGroundedIgnoresTheHeight", {4, -2.5f, 0, true}, 4, false, 0.4f},
        LeastCase{"GameUnderTheBox", {-1.9f, kFeet, 0, true}, -1.9f, true, kGameRise},
        LeastCase{"GameJustInReach", {-1.9f + 1.65f, kFeet, 0, true}, -1.9f, true, kGameRise},
        LeastCase{"GameAcrossTheField", {-5.7f, kFeet, 0, true}, 5.7f, true, (11.4f - 1.65f) / 5 + kGameRise},
        // 1 up, falling at 3: (-3 + sqrt(9 + 2 * 58.86)) / 58.86.
        LeastCase{"GameFalling", {1.9f, kFeet + 1, -3, false}, 1.9f, true, 0.140282f + kGameRise},
        // 1 up, rising at 10: (10 + sqrt(100 + 2 * 58.86)) / 58.86.
        LeastCase{"GameRising", {1.9f, kFeet + 1, 10, false}, 1.9f, true, 0.420580f + kGameRise}),
    [](const testing::TestParamInfo<LeastCase>& i) { return std::string(i.param.name); });

TEST(LeastTime, AFieldWhoseJumpFallsShortCountsTheWholeClimb) {
    ThinkingTime::Field f = roundField();
    f.rise = 8; // above the jump's top at 5
    EXPECT_NEAR(ThinkingTime::leastSeconds({4, -3, 0, true}, 4, f), 1.f, 1e-4f);
}

TEST(ThinkingSeconds, IsRawLessLeastNeverBelowZero) {
    struct Case {
        float raw, least, thinking;
    };
    for (const Case c : {Case{2.5f, 0.5f, 2.f}, Case{0.5f, 0.5f, 0.f}, Case{0.2f, 0.5f, 0.f}, Case{0.f, 0.15f, 0.f}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_FLOAT_EQ(ThinkingTime::thinkingSeconds(c.raw, c.least), c.thinking);
    }
}

} // namespace
