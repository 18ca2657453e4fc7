#include "ActorProbes.h"
#include "ActorTestSupport.h"

#include "../quiz/QuizTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Player.h"
#include "game/actors/enemyScript.h"
#include "game/layouts/PlayField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using testsupport::ActorField;

namespace {

using testsupport::countNamed;

void step(engine::Engine& e) {
    const auto before = e.physicsStepsTaken();
    while (e.physicsStepsTaken() == before) e.runFrame();
}

int groans(ActorField& f) { return f.plays("ZombieSound") + f.plays("ZombieSound2"); }

// The character settled on the ground, then held where it stands, its body
// out of the physics, so a zombie can come as close as a test needs
// without touching it.
ActorField& untouchable(ActorField& f) {
    f.frames(30);
    f.character->setActive(false);
    return f;
}

} // namespace

// ------------------------------------------------------------ the chase

struct RangeCase {
    const char* name;
    Vec3 offset; // from the character
    bool chases;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ChaseRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ChaseRange, OnlyNearerThanTwentyUnitsOverAllThreeAxes) {
    const RangeCase& c = GetParam();
    ActorField f;
    untouchable(f);
    const Vec3 at = f.character->position() + c.offset;
    GameObject& z = f.spawnZombie(at);
    for (int i = 0; i < 5; ++i) step(f.engine);
    if (c.chases) {
        EXPECT_GT(z.position().x, at.x) << "walks towards the character";
        EXPECT_EQ(z.localScale().x, -1.f) << "and turns to face it";
    } else {
        EXPECT_EQ(z.position(), at);
        EXPECT_EQ(z.localScale().x, 1.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distance, ChaseRange,
    testing::Values(RangeCase{"JustInside", {-19.99f, 0, 0}, true},
                    RangeCase{"ExactlyTwenty", {-20, 0, 0}, false},
                    RangeCase{"TwentyWithDepth", {-16, 0, 12}, false},
                    RangeCase{"FarAway", {-30, 0, 0}, false}),
    [](const testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.name); });

struct StepCase {
    const char* name;
    Vec2 start;        // x relative to the character, y absolute
    bool landsOnTarget; // closer than one step
    float y;           // expected y after one step; NaN: moves straight at the character
    float scaleX;      // after the step
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ChaseStep : public testing::TestWithParam<StepCase> {};

TEST_P(ChaseStep, MovesAtMostOneStepAndTurnsOnlyWhenPast) {
    const StepCase& c = GetParam();
    ActorField f;
    untouchable(f);
    const Vec3 who = f.character->position();
    GameObject& z = f.spawnZombie({who.x + c.start.x, c.start.y, 0});
    step(f.engine);
    const float speed = z.getComponent<game::enemyScript>()->speed;
    ASSERT_GE(speed, 1.f);
    ASSERT_LE(speed, 2.5f);
    const Vec3 p = z.position();
    EXPECT_EQ(p.z, 0.f);
    if (std::isnan(c.y)) {
        // Straight at the character's centre, one step long.
        const Vec2 from{who.x + c.start.x, c.start.y};
        const Vec2 moved{p.x - from.x, p.y - from.y};
        const Vec2 toward{who.x - from.x, who.y - from.y};
        EXPECT_NEAR(moved.length(), speed * 0.02f, 1e-5f);
        EXPECT_NEAR(moved.x * toward.y - moved.y * toward.x, 0.f, 1e-5f);
        EXPECT_GT(moved.x * toward.x + moved.y * toward.y, 0.f);
    } else {
        EXPECT_EQ(p.y, c.y);
    }
    if (c.landsOnTarget) {
        EXPECT_EQ(p.x, who.x) << "no overshoot";
    }
    EXPECT_EQ(z.localScale().x, c.scaleX);
}

INSTANTIATE_TEST_SUITE_P(
    OneStep, ChaseStep,
    testing::Values(StepCase{"OnTheLineAtItsThreshold", {3, -2.74f}, false, -2.8f, 1},
                    StepCase{"JustAboveTheLineFlies", {3, -2.73f}, false, NAN, 1},
                    StepCase{"HighUpFlies", {-4, 2}, false, NAN, -1},
                    StepCase{"LandsOnTheCharactersXFromTheRight", {0.015f, -2.8f}, true, -2.8f, 1},
                    StepCase{"LandsOnTheCharactersXFromTheLeft", {-0.015f, -2.8f}, true, -2.8f, 1},
                    StepCase{"LeftOfTheCharacterTurnsRight", {-5, -2.8f}, false, -2.8f, -1}),
    [](const testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ the touch

TEST(ZombieTouch, TheFirstTouchBurstsSpillsAndThrowsAndTheZombieGoesAtTheFramesEnd) {
    ActorField f;
    f.frames(30);
    const Vec3 who = f.character->position();
    GameObject& z = f.spawnZombie({who.x + 1.5f, -2.8f, 0});
    const engine::ObjectHandle zombie = z.handle();
    int frames = 0;
    while (f.engine.isAlive(zombie) && countNamed(f.engine, "explosion") == 0 && frames++ < 300) f.engine.runFrame();
    // That frame: the bursts and the spill came, the zombie is gone.
    EXPECT_FALSE(f.engine.isAlive(zombie));
    EXPECT_EQ(countNamed(f.engine, "explosion"), 1);
    EXPECT_EQ(countNamed(f.engine, "zombieExplode"), 1);
    EXPECT_EQ(countNamed(f.engine, "goldCoin"), 10);
    EXPECT_EQ(f.prefs.getInt("coins"), 0) << "20 stored, 20 lost to its harmful part";
    const Vec2 v = f.character->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_EQ(v.x, 0.f);
    EXPECT_GT(v.y, 14.f) << "thrown up";
    // The contact's explosion is gone a second later; the burst removes itself.
    const double at = f.engine.time();
    while (f.engine.time() < at + 0.95) f.engine.runFrame();
    EXPECT_EQ(countNamed(f.engine, "explosion"), 1);
    while (f.engine.time() < at + 1.05) f.engine.runFrame();
    EXPECT_EQ(countNamed(f.engine, "explosion"), 0);
}

// A zombie's two circles, its own and its harmful part's, are each made
// once, after the recipe has set them up; both live outside Box2D.
TEST(ZombieSpawn, MakesEachOfItsTwoShapesOnce) {
    ActorField f;
    f.frames(2);
    auto& physics = f.engine.physics();
    const auto shapes = physics.shapesBuilt();
    const auto triggers = physics.fieldTriggerCount();
    f.spawnZombie({5, -2.8f, 0});
    EXPECT_EQ(physics.shapesBuilt() - shapes, 2u);
    EXPECT_EQ(physics.fieldTriggerCount() - triggers, 2u);
}

// A second "Player" touch before the zombie is removed spills nothing and
// shows no more bursts, but throws again.
TEST(ZombieTouch, ASecondTouchOnlyThrows) {
    ActorField f;
    f.frames(30);
    GameObject& z = f.spawnZombie({30, -2.8f, 0});
    f.frames(2);
    GameObject& other = f.engine.createObject("second part of the character");
    other.setTag("Player");
    other.setPosition({60, 0, 0});
    auto& body = other.addComponent<engine::Rigidbody>();
    auto& hit = other.addComponent<engine::BoxCollider>();
    auto& script = *z.getComponent<game::enemyScript>();
    script.onTriggerBegin(hit);
    EXPECT_EQ(countNamed(f.engine, "goldCoin"), 10);
    body.setVelocity({3, -2});
    script.onTriggerBegin(hit);
    EXPECT_EQ(body.velocity(), (Vec2{0, 15}));
    EXPECT_EQ(countNamed(f.engine, "goldCoin"), 10);
    EXPECT_EQ(countNamed(f.engine, "explosion"), 1);
    EXPECT_EQ(countNamed(f.engine, "zombieExplode"), 1);
    EXPECT_TRUE(z.isPendingDestroy());
    f.engine.runFrame();
    EXPECT_EQ(countNamed(f.engine, "zombie"), 0);
}

TEST(ZombieTouch, AnythingButThePlayerIsIgnored) {
    ActorField f;
    f.frames(30);
    GameObject& z = f.spawnZombie({30, -2.8f, 0});
    f.frames(2);
    for (const char* tag : {"Enemy", "damagePlayer", "Untagged"}) {
        GameObject& other = f.engine.createObject(tag);
        other.setTag(tag);
        auto& body = other.addComponent<engine::Rigidbody>();
        z.getComponent<game::enemyScript>()->onTriggerBegin(other.addComponent<engine::BoxCollider>());
        EXPECT_EQ(body.velocity(), (Vec2{0, 0})) << tag;
    }
    EXPECT_FALSE(z.isPendingDestroy());
    EXPECT_EQ(countNamed(f.engine, "goldCoin"), 0);
}

// ------------------------------------------------------------ groaning

struct GroanCase {
    const char* name;
    int effectAtSpawn;
    int effectAfterwards; // switched at 3 s
    std::vector<int> groansBy; // at 1.95, 2.05, 6.95, 7.05, 12.05 s
};
void PrintTo(const GroanCase& c, std::ostream* os) { *os << c.name; }

class Groans : public testing::TestWithParam<GroanCase> {};

TEST_P(Groans, FollowTheSoundSettingAtSpawnOnly) {
    const GroanCase& c = GetParam();
    ActorField f({{"coins", 20}, {"effect", c.effectAtSpawn}});
    f.frames(2);
    f.spawnZombie({30, -2.8f, 0}); // out of reach: it only groans
    f.engine.runFrame();           // its set-up
    const double start = f.engine.time();
    std::vector<int> heard;
    for (double t : {1.95, 2.05, 6.95, 7.05, 12.05}) {
        while (f.engine.time() < start + t) {
            f.engine.runFrame();
            if (f.engine.time() >= start + 3 && f.prefs.getInt("effect") != c.effectAfterwards)
                f.prefs.setInt("effect", c.effectAfterwards);
        }
        heard.push_back(groans(f));
    }
    EXPECT_EQ(heard, c.groansBy);
}

INSTANTIATE_TEST_SUITE_P(
    Setting, Groans,
    testing::Values(GroanCase{"OnAtSpawnKeepsGroaningWhenSwitchedOff", 1, 0, {0, 1, 1, 2, 3}},
                    GroanCase{"OffAtSpawnStaysSilentWhenSwitchedOn", 0, 1, {0, 0, 0, 0, 0}},
                    GroanCase{"TwoAtSpawnIsOff", 2, 1, {0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<GroanCase>& i) { return std::string(i.param.name); });

TEST(Groans, BothGroansAreHeard) {
    ActorField f;
    f.frames(2);
    for (int i = 0; i < 20; ++i) f.spawnZombie({30.f + float(i), -2.8f, 0});
    while (f.engine.time() < 13) f.engine.runFrame();
    EXPECT_EQ(groans(f), 60);
    EXPECT_GT(f.plays("ZombieSound"), 10);
    EXPECT_GT(f.plays("ZombieSound2"), 10);
}

// ------------------------------------------------------------ the whole path

struct PathCase {
    const char* name;
    int coins;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ZombiePath : public testing::TestWithParam<PathCase> {};

// A wrong answer lets a zombie loose; it reaches the character standing
// still, and on that one frame the touch costs 20 coins (never below 0),
// ten coins fly out and the zombie is gone.
TEST_P(ZombiePath, AWrongAnswersZombieCostsTwentyAndSpillsTen) {
    const PathCase& c = GetParam();
    testsupport::GameScreen s({7}, 3, {{"coins", c.coins}});
    s.buttWrong();
    ASSERT_EQ(countNamed(s.engine, "zombie"), 1);
    engine::ObjectHandle zombie;
    for (GameObject* o : s.engine.objectsInOrder())
        if (o->name() == "zombie") zombie = o->handle();
    const float standingY = s.engine.findWithTag("Player")->position().y;
    int frames = 0;
    while (s.engine.isAlive(zombie) && frames++ < 600) {
        EXPECT_EQ(s.prefs.getInt("coins"), c.coins) << "frame " << frames;
        EXPECT_EQ(countNamed(s.engine, "goldCoin"), 0) << "frame " << frames;
        s.engine.runFrame();
    }
    ASSERT_FALSE(s.engine.isAlive(zombie)) << "it reached the character";
    EXPECT_EQ(s.prefs.getInt("coins"), std::max(0, c.coins - 20));
    EXPECT_EQ(countNamed(s.engine, "goldCoin"), 10);
    EXPECT_EQ(s.game->totCoinsText->text, std::to_string(std::max(0, c.coins - 20)));
    // The spilled coins scatter rather than fall straight back into the
    // character's hands; each one it runs to and catches is worth one coin
    // (none blinks out this soon).
    const int afterTouch = std::max(0, c.coins - 20);
    auto& player = *s.engine.findComponent<game::Player>();
    for (int i = 0; i < 300; ++i) {
        if (i == 90) player.moveLeftPressed();
        if (i == 150) player.moveLeftReleased();
        if (i == 150) player.moveRightPressed();
        if (i == 270) player.moveRightReleased();
        s.engine.runFrame();
        ASSERT_EQ(s.prefs.getInt("coins"), afterTouch + 10 - countNamed(s.engine, "goldCoin"))
            << "frame " << i << " after the touch";
        if (i == 80) {
            EXPECT_GE(countNamed(s.engine, "goldCoin"), 5) << "most coins are still to be caught";
        }
    }
    EXPECT_GT(s.prefs.getInt("coins"), afterTouch) << "walking through them catches some";
    // Thrown up and back down, answering nothing on the way.
    s.settle();
    for (int i = 0; i < 90; ++i) s.engine.runFrame();
    EXPECT_NEAR(s.engine.findWithTag("Player")->position().y, standingY, 0.05f);
    EXPECT_EQ(s.game->numOfQuestionsCorrect, 0);
    EXPECT_EQ(countNamed(s.engine, "zombie"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ZombiePath,
    testing::Values(PathCase{"Twenty", 20}, PathCase{"ThirtyFive", 35}, PathCase{"Five", 5}),
    [](const testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });
