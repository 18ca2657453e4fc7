#include "ActorProbes.h"
#include "ScreenControls.h"

#include "../quiz/QuizTestSupport.h"
#include "game/actors/enemyScript.h"
#include "game/layouts/PlayField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using engine::GameObject;
using engine::ObjectHandle;
using engine::Vec3;
using testsupport::characterOf;
using testsupport::countNamed;
using testsupport::fingerDown;
using testsupport::fingerUp;
using testsupport::standAt;

// What a child meets on the real game screen when a zombie comes: where it
// lands, and whether a bomb dropped in its way stops it.

namespace {

// A zombie of the game's own template let out at `x` at the height the
// answer boxes let them out, its speed then set to `speed` (its own draw
// happens in its first frame).
GameObject& release(testsupport::GameScreen& s, float x, float speed) {
    GameObject& z = s.engine.spawn(s.game->theEnemy, {x, game::kZombieReleaseY, 0});
    s.engine.runFrame();
    z.getComponent<game::enemyScript>()->speed = speed;
    return z;
}

const char* sideName(float side) { return side < 0 ? "FromTheLeft" : "FromTheRight"; }

} // namespace

// ------------------------------------------------------------ landing

struct LandingCase {
    float side;  // -1: the zombie comes from the left of the child
    float speed;
    float away;  // how far out, sideways, it is released
    bool lands;  // walks the ground line before it touches the child
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << sideName(c.side) << " at " << c.speed; }

class ZombieLanding : public testing::TestWithParam<LandingCase> {};

// Released far enough from a child standing still, a zombie comes down in
// front of it and walks the ground line to it; released nearer, it comes
// down on the child. Either way it still gets there and costs the coins.
TEST_P(ZombieLanding, FarEnoughOutItWalksTheGroundLineToTheChild) {
    const LandingCase& c = GetParam();
    testsupport::GameScreen s({6}, 1, {{"coins", 30}});
    const float childX = -c.side * c.away / 2;
    standAt(s, childX);
    GameObject& z = release(s, childX + c.side * c.away, c.speed);
    const ObjectHandle h = z.handle();
    int walkedSteps = 0;
    float lastX = z.position().x;
    for (int frame = 0; frame < 1200 && s.engine.isAlive(h); ++frame) {
        s.engine.runFrame();
        if (!s.engine.isAlive(h)) break;
        const Vec3 at = z.position();
        if (at.y == game::kZombieLineY && at.x != lastX) {
            ++walkedSteps;
            EXPECT_EQ(s.prefs.getInt("coins"), 30) << "touched while still walking, at x " << at.x;
        }
        lastX = at.x;
    }
    ASSERT_FALSE(s.engine.isAlive(h)) << "it reached the child";
    EXPECT_EQ(s.prefs.getInt("coins"), 10);
    if (c.lands) {
        EXPECT_GE(walkedSteps, 1) << "it walked the ground line before the touch";
    } else {
        EXPECT_EQ(walkedSteps, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Released, ZombieLanding,
    testing::Values(LandingCase{-1, 1, game::kZombieLandsFrom, true},
                    LandingCase{-1, 2.5f, game::kZombieLandsFrom, true},
                    LandingCase{1, 1, game::kZombieLandsFrom, true},
                    LandingCase{1, 2.5f, game::kZombieLandsFrom, true},
                    LandingCase{1, 2.5f, 8.8f, true},
                    LandingCase{-1, 1, 7.3f, false},
                    LandingCase{1, 2.5f, 8.1f, false},
                    LandingCase{1, 2.5f, 3.8f, false}),
    [](const testing::TestParamInfo<LandingCase>& i) {
        return std::string(sideName(i.param.side)) + "At" + std::to_string(int(i.param.speed * 10)) + "Released" +
               std::to_string(int(i.param.away * 100)) + (i.param.lands ? "Lands" : "ComesDownOnTheChild");
    });

// ------------------------------------------------------------ drop the bomb and walk away

struct DefenceCase {
    float side;     // where the zombie comes from; the child walks the other way
    float speed;
    float release;  // how far from the child, sideways, the zombie is let out
    float walk;     // how far past the bomb the child walks before it stops
    float dropWhen; // the child drops the bomb once the zombie is this near, sideways
};
void PrintTo(const DefenceCase& c, std::ostream* os) { *os << sideName(c.side) << " at " << c.speed; }

class BombDefence : public testing::TestWithParam<DefenceCase> {};

// The child sees a zombie coming, presses the bomb button and walks on
// away from it: the zombie blows up on the bomb and the child keeps every
// coin but the bomb's ten.
TEST_P(BombDefence, ABombDroppedAndWalkedAwayFromStopsTheZombieFromItsSide) {
    const DefenceCase& c = GetParam();
    testsupport::GameScreen s({6}, 1, {{"coins", 30}});
    const float childX = -c.side * 3.5f;
    standAt(s, childX);
    GameObject& child = characterOf(s.engine);
    GameObject& z = release(s, childX + c.side * c.release, c.speed);
    const ObjectHandle h = z.handle();
    const char* away = c.side < 0 ? "MoveRight" : "MoveLeft";

    enum class Phase { Waiting, Walking, Standing } phase = Phase::Waiting;
    float bombX = 0;
    int bombsSeen = 0;
    for (int frame = 0; frame < 1200 && s.engine.isAlive(h); ++frame) {
        s.engine.runFrame();
        const float x = child.position().x;
        if (phase == Phase::Waiting && s.engine.isAlive(h) && std::fabs(z.position().x - x) <= c.dropWhen) {
            fingerDown(s.engine, "BombButton", 2);
            s.engine.runFrame();
            fingerUp(s.engine, "BombButton", 2);
            s.engine.runFrame();
            bombX = x;
            bombsSeen = countNamed(s.engine, "bomb");
            fingerDown(s.engine, away, 1);
            phase = Phase::Walking;
        } else if (phase == Phase::Walking && std::fabs(x - bombX) >= c.walk) {
            fingerUp(s.engine, away, 1);
            phase = Phase::Standing;
        }
        // 30 until the bomb is bought, 20 after; a touch would cost 20 more.
        ASSERT_GE(s.prefs.getInt("coins"), 20) << "frame " << frame;
    }
    ASSERT_EQ(bombsSeen, 1) << "the bomb button bought a bomb";
    ASSERT_NE(phase, Phase::Waiting);
    EXPECT_FALSE(s.engine.isAlive(h)) << "the zombie is gone";
    EXPECT_EQ(countNamed(s.engine, "bomb"), 0) << "it went off on the zombie";
    EXPECT_EQ(countNamed(s.engine, "goldCoin"), 0) << "no spill";
    for (int i = 0; i < 60; ++i) s.engine.runFrame();
    EXPECT_EQ(s.prefs.getInt("coins"), 20) << "only the bomb's ten coins are gone";
    EXPECT_GE(std::fabs(child.position().x - bombX), c.walk);
}

INSTANTIATE_TEST_SUITE_P(
    WalkingAway, BombDefence,
    testing::Values(DefenceCase{-1, 1, game::kZombieLandsFrom, 1.5f, 3}, DefenceCase{-1, 2.5f, game::kZombieLandsFrom, 1.5f, 3},
                    DefenceCase{1, 1, game::kZombieLandsFrom, 1.5f, 3}, DefenceCase{1, 2.5f, game::kZombieLandsFrom, 1.5f, 3},
                    DefenceCase{-1, 2.5f, game::kZombieLandsFrom, 3, 2}, DefenceCase{1, 1, game::kZombieLandsFrom, 1, 4},
                    // Nearer than it lands over a still child: the walk away flattens its path.
                    DefenceCase{-1, 1, 5, 1, 2}, DefenceCase{1, 2.5f, 5, 1, 2}),
    [](const testing::TestParamInfo<DefenceCase>& i) {
        return std::string(sideName(i.param.side)) + "At" + std::to_string(int(i.param.speed * 10)) + "Released" +
               std::to_string(int(i.param.release * 10)) + "DroppedAt" + std::to_string(int(i.param.dropWhen)) +
               "Walked" + std::to_string(int(i.param.walk * 10));
    });

// ------------------------------------------------------------ the bomb's reach

struct OverCase {
    const char* name;
    float y; // the height at which a zombie is carried over the bomb
    bool blows;
};
void PrintTo(const OverCase& c, std::ostream* os) { *os << c.name; }

class BombReach : public testing::TestWithParam<OverCase> {};

// A bomb the child dropped comes to lie on the ground; a zombie carried
// across it sets it off on the ground line and low in its flight, and
// passes over it higher than -2.2.
TEST_P(BombReach, AZombieHigherThanItsReachPassesOver) {
    const OverCase& c = GetParam();
    testsupport::GameScreen s({6}, 1, {{"coins", 10}});
    standAt(s, -6);
    fingerDown(s.engine, "BombButton");
    s.engine.runFrame();
    fingerUp(s.engine, "BombButton");
    for (int i = 0; i < 30; ++i) s.engine.runFrame();
    GameObject* bomb = nullptr;
    for (GameObject* o : s.engine.objectsInOrder())
        if (o->name() == "bomb") bomb = o;
    ASSERT_NE(bomb, nullptr);
    EXPECT_NEAR(bomb->position().y, game::kBombRestY, 0.02f) << "it lies on the ground";
    EXPECT_NEAR(bomb->position().x, -6, 1e-4f);
    standAt(s, 6); // out of the zombie's way
    // Its chase switched off, the zombie is carried across by hand.
    GameObject& z = s.engine.spawn(s.game->theEnemy, {-4, c.y, 0});
    z.getComponent<game::enemyScript>()->setEnabled(false);
    const ObjectHandle b = bomb->handle();
    for (float x = -4; x > -8 && s.engine.isAlive(b); x -= 0.05f) {
        z.setPosition({x, c.y, 0});
        s.engine.runFrame();
    }
    EXPECT_EQ(!s.engine.isAlive(b), c.blows);
    for (int i = 0; i < 10; ++i) s.engine.runFrame();
    EXPECT_EQ(countNamed(s.engine, "zombie") == 0, c.blows) << "a tenth of a second after the blast";
}

INSTANTIATE_TEST_SUITE_P(
    Height, BombReach,
    testing::Values(OverCase{"OnTheGroundLine", game::kZombieLineY, true}, OverCase{"LowInFlight", -2.25f, true},
                    OverCase{"AboveMinusTwoPointTwo", -2.15f, false}, OverCase{"HighUp", 0.5f, false}),
    [](const testing::TestParamInfo<OverCase>& i) { return std::string(i.param.name); });
