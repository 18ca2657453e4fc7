/*
 * Runs the engine's physics through small scenes and checks positions, trigger calls and overlap
 * queries against numbers worked out by hand. Most scenes start from two helpers, a wide ground on
 * its own layer and a small falling ball, and then advance with runFrames at 60 frames a second,
 * while physics moves in steps of 0.02 s. Trigger calls are read from the lines that Recorder
 * components write to an EventLog, filtered by prefix because other events are logged there too.
 * Some checks look straight at the Box2D fixture or body, or query the world without running a
 * frame, to show that a change takes effect at once.
 */
#include "EngineTestSupport.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

constexpr int kGroundLayer = 8;

// The scale stretches a box of side 1 to 16 by 1, so the ground spans x from -8 to 8 and its top
// face is at -3.7 + 0.5 = -3.2. The heights and end points in the tests below rely on these
// numbers.
GameObject& makeGround(Engine& e) {
    GameObject& g = e.createObject("ground");
    g.setLayer(kGroundLayer);
    g.setPosition({0, -3.7f, 0});
    g.setLocalScale({16, 1, 1});
    g.addComponent<BoxCollider>();
    return g;
}

// Makes a ball with a body and a solid collider of radius 0.2, left on the default layer; resting
// on the ground, its centre is at y = -3.0.
GameObject& makeBall(Engine& e, const char* name, Vec3 at) {
    GameObject& b = e.createObject(name);
    b.setPosition(at);
    b.addComponent<Rigidbody>();
    b.addComponent<CircleCollider>().setRadius(0.2f);
    return b;
}

} // namespace

TEST(Physics, DynamicBodiesFallAndLandOnTheGround) {
    Engine e;
    makeGround(e);
    GameObject& ball = makeBall(e, "ball", {0, 2, 0});
    // Four seconds, enough to fall and settle; the tolerances below leave room for the solver,
    // which does not stop bodies at the exact contact height.
    runFrames(e, 240);
    EXPECT_NEAR(ball.position().y, -3.2f + 0.2f, 0.05f) << "resting on the ground's top face";
    EXPECT_NEAR(ball.getComponent<Rigidbody>()->velocity().y, 0.f, 0.05f);
}

TEST(Physics, VelocityAndImpulse) {
    Engine e;
    // Without gravity, a velocity once set stays as it is, so the distance covered can be worked
    // out exactly.
    e.physics().setGravity({0, 0});
    GameObject& ball = makeBall(e, "ball", {0, 0, 0});
    auto& rb = *ball.getComponent<Rigidbody>();
    rb.setVelocity({3, 4});
    EXPECT_EQ(rb.velocity(), (Vec2{3, 4}));
    rb.setVelocity({0, 0});
    // The impulse is scaled by the mass, so a body without any would make the check below
    // meaningless.
    const float m = rb.mass();
    ASSERT_GT(m, 0.f);
    rb.applyImpulse({m * 2, 0}); // an impulse of m * v gives the velocity v
    EXPECT_NEAR(rb.velocity().x, 2.f, 1e-4f);
    runFrames(e, 60); // 50 steps of 0.02 s: 1 s at 2 units/s
    EXPECT_NEAR(ball.position().x, 2.f, 1e-3f);
}

TEST(Physics, TriggerBeginsOncePerContactOnBothSides) {
    EventLog log;
    Engine e;
    e.physics().setGravity({0, 0});
    GameObject& box = e.createObject("box");
    box.addComponent<BoxCollider>().setTrigger(true);
    box.addComponent<Recorder>(log, "box");
    GameObject& player = makeBall(e, "player", {-3, 0, 0});
    player.addComponent<Recorder>(log, "player");
    auto& rb = *player.getComponent<Rigidbody>();
    rb.setVelocity({3, 0});
    // In 2 s at 3 units a second the ball goes from x = -3 to about 3. It touches the box from
    // -0.7 to 0.7, so many steps overlap, yet each side may log only one line.
    runFrames(e, 120); // passes through the box and out the other side
    EXPECT_EQ(linesStartingWith(log, "box.trigger"), std::vector<std::string>{"box.trigger:player"});
    EXPECT_EQ(linesStartingWith(log, "player.trigger"), std::vector<std::string>{"player.trigger:box"});
    rb.setVelocity({-3, 0}); // and back: a new contact
    runFrames(e, 120);
    EXPECT_EQ(linesStartingWith(log, "box.trigger").size(), 2u);
    EXPECT_EQ(linesStartingWith(log, "player.trigger").size(), 2u);
}

// Both objects carry a Recorder and do collide, but neither collider is a trigger, so no trigger
// line may appear for either.
TEST(Physics, SolidContactsCallNothing) {
    EventLog log;
    Engine e;
    makeGround(e).addComponent<Recorder>(log, "ground");
    makeBall(e, "ball", {0, 0, 0}).addComponent<Recorder>(log, "ball");
    runFrames(e, 120);
    EXPECT_TRUE(linesStartingWith(log, "ground.trigger").empty());
    EXPECT_TRUE(linesStartingWith(log, "ball.trigger").empty());
}

// The zombie's case and its cousins: a collider with no body of its own
// reaching a character that has long stopped moving (and so sleeps in Box2D).
enum class Arrival { Walks, SpawnedOnTop, TeleportedFromAfar };

// Runs the one test body once for each way of arriving.
class TriggerReachesARestingBody : public ::testing::TestWithParam<Arrival> {};

TEST_P(TriggerReachesARestingBody, AndBothSidesHearIt) {
    EventLog log;
    Engine e;
    makeGround(e);
    GameObject& player = e.createObject("player");
    // With a height of 1.2, the player's box has its lower edge at -2.6 - 0.6 = -3.2, right on the
    // ground, so it has nowhere to fall and can come to rest.
    player.setPosition({0, -2.6f, 0});
    player.addComponent<Rigidbody>().setFixedRotation(true);
    player.addComponent<BoxCollider>().setSize({0.6f, 1.2f});
    player.addComponent<Recorder>(log, "player");
    runFrames(e, 180); // long enough for Box2D to put it to sleep
    // The whole test hangs on this: with the body still awake, a contact being noticed would say
    // nothing about resting ones.
    ASSERT_FALSE(player.getComponent<BoxCollider>()->fixture()->GetBody()->IsAwake());

    // Moves the object by its position alone, with no Rigidbody, which leaves Box2D no velocity to
    // see.
    struct Walker : Component {
        void onPhysicsStep() override {
            gameObject().setPosition(gameObject().position() + Vec3{2 * engine().deltaTime(), 0, 0});
        }
    };
    const Arrival how = GetParam();
    GameObject& zombie = e.createObject("zombie");
    // At y = -2.8 with radius 0.35 the circle reaches down to -3.15, just clear of the ground, and
    // is level with the player's box. A walker starting at x = -4 touches the box's left side, x =
    // -0.3, when its centre reaches -0.65.
    zombie.setPosition(how == Arrival::SpawnedOnTop ? Vec3{0, -2.8f, 0} : Vec3{-4, -2.8f, 0});
    auto& c = zombie.addComponent<CircleCollider>();
    c.setRadius(0.35f);
    c.setTrigger(true);
    if (how == Arrival::Walks) zombie.addComponent<Walker>();
    // Gives the zombie a frame at its starting place, so that the teleport below is a real jump
    // from afar and not just another way of spawning on top.
    e.runFrame();
    if (how == Arrival::TeleportedFromAfar) zombie.setPosition({0.1f, -2.8f, 0});
    runFrames(e, 180);
    EXPECT_EQ(linesStartingWith(log, "player.trigger"), std::vector<std::string>{"player.trigger:zombie"});
}

INSTANTIATE_TEST_SUITE_P(Engine, TriggerReachesARestingBody,
                         ::testing::Values(Arrival::Walks, Arrival::SpawnedOnTop, Arrival::TeleportedFromAfar),
                         [](const auto& info) {
                             // The returned text becomes part of the test's name, so it has to be
                             // different for each value and hold no spaces.
                             switch (info.param) {
                             case Arrival::Walks: return std::string("Walks");
                             case Arrival::SpawnedOnTop: return std::string("SpawnedOnTop");
                             default: return std::string("TeleportedFromAfar");
                             }
                         });

TEST(Physics, SettingThePositionTeleportsTheBody) {
    Engine e;
    e.physics().setGravity({0, 0});
    GameObject& ball = makeBall(e, "ball", {0, 0, 0});
    e.runFrame();
    ball.setPosition({5, 1, 0});
    // Read with no frame run since setPosition: the body has to be moved by the call itself, not
    // at the next step.
    const b2Vec2 p = ball.getComponent<CircleCollider>()->fixture()->GetBody()->GetPosition();
    EXPECT_FLOAT_EQ(p.x, 5.f);
    EXPECT_FLOAT_EQ(p.y, 1.f);
    runFrames(e, 3);
    EXPECT_NEAR(ball.position().x, 5.f, 1e-5f) << "the simulation carries on from there";
    // A child moved through its parent moves its colliders as well, a solid
    // one (Box2D's) and a trigger (the field's) alike.
    GameObject& holder = e.createObject("holder");
    // Each child gets a layer to itself, 5 for the solid one and 4 for the trigger, so a query
    // with a single mask bit can find only that child.
    for (const bool trigger : {false, true}) {
        GameObject& child = e.createObject(trigger ? "trigger" : "solid");
        child.setLayer(trigger ? 4 : 5);
        child.addComponent<CircleCollider>().setTrigger(trigger);
        child.setParent(&holder, false);
    }
    holder.setPosition({-2, 3, 0});
    for (const int layer : {4, 5}) {
        // The probe lies 0.4 to the left of the new centre, so it also shows that the collider
        // kept its size; the next query shows that nothing stayed behind at the origin.
        EXPECT_TRUE(e.physics().overlapCircle({-2.4f, 3}, 0.01f, 1u << layer)) << layer;
        EXPECT_FALSE(e.physics().overlapCircle({0, 0}, 0.6f, 1u << layer)) << layer;
    }
}

// One overlap query and its answer. Bit n of the mask stands for layer n, and the name serves both
// as the failure text and as part of the test's name.
struct OverlapCase {
    const char* name;
    Vec2 center;
    float radius;
    std::uint32_t mask;
    bool includeTriggers;
    bool expected;
};

class OverlapCircle : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapCircle, SeesOnlyTheLayersAsked) {
    const OverlapCase& c = GetParam();
    Engine e;
    makeGround(e); // top face at y = -3.2, layer 8
    GameObject& sensor = e.createObject("sensor");
    sensor.setLayer(3);
    sensor.setPosition({5, 0, 0});
    sensor.addComponent<CircleCollider>().setTrigger(true);
    EXPECT_EQ(e.physics().overlapCircle(c.center, c.radius, c.mask, c.includeTriggers), c.expected) << c.name;
}

// A circle of 0.2 at y = -3.1 reaches down to -3.3, below the top face at -3.2; at -2.9 it stops
// at -3.1 and misses. At x = 8.5 it reaches back only to 8.3, past the ground's end at 8. The last
// two sensor cases differ in includeTriggers alone.
INSTANTIATE_TEST_SUITE_P(
    Engine, OverlapCircle,
    ::testing::Values(OverlapCase{"TouchingGroundWithMask", {0, -3.1f}, 0.2f, 1u << kGroundLayer, true, true},
                      OverlapCase{"TouchingGroundOtherMask", {0, -3.1f}, 0.2f, 1u << 3, true, false},
                      OverlapCase{"TouchingGroundAllLayers", {0, -3.1f}, 0.2f, 0xFFFFFFFFu, true, true},
                      OverlapCase{"AboveTheGround", {0, -2.9f}, 0.2f, 1u << kGroundLayer, true, false},
                      OverlapCase{"PastTheGroundsEnd", {8.5f, -3.1f}, 0.2f, 1u << kGroundLayer, true, false},
                      OverlapCase{"TriggerSeen", {5.6f, 0}, 0.2f, 1u << 3, true, true},
                      OverlapCase{"TriggerSkipped", {5.6f, 0}, 0.2f, 1u << 3, false, false},
                      OverlapCase{"NothingThere", {-5, 2}, 1.f, 0xFFFFFFFFu, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, LayerMatrixKeepsCoinsApart) {
    Engine e;
    makeGround(e);
    e.physics().setLayersCollide(9, 9, false);
    GameObject& lower = makeBall(e, "lower", {0, -1, 0});
    GameObject& upper = makeBall(e, "upper", {0, 0, 0});
    // The layers are set after the colliders exist, so the change has to reach fixtures already in
    // the world.
    lower.setLayer(9);
    upper.setLayer(9);
    runFrames(e, 240);
    // If the balls still collided, the upper one would come to rest on the lower, up to 0.4
    // higher.
    EXPECT_NEAR(upper.position().y, lower.position().y, 0.05f) << "they pass through each other onto the ground";
    EXPECT_TRUE(e.physics().layersCollide(9, kGroundLayer));
    EXPECT_FALSE(e.physics().layersCollide(9, 9));
}

// A coin rests on the ground through its solid collider while its trigger,
// on a layer of its own, is the only part of it that meets the character.
TEST(Physics, AColliderCanMeetOthersByALayerOfItsOwn) {
    Engine e;
    EventLog log;
    constexpr int kCoin = 2, kPickup = 4, kPlayer = 1;
    // The coin's layer meets only the ground and the pickup's only the player. The pair of the two
    // is set twice, and to false both times, so the order of the calls doesn't matter.
    for (int l = 0; l < 16; ++l) {
        e.physics().setLayersCollide(kCoin, l, l == kGroundLayer);
        e.physics().setLayersCollide(kPickup, l, l == kPlayer);
    }
    makeGround(e);
    GameObject& coin = makeBall(e, "coin", {0, 0, 0});
    coin.setLayer(kCoin);
    // A second circle on the same object, besides the solid one from makeBall; getComponent
    // further down still returns the solid one.
    auto& pickup = coin.addComponent<CircleCollider>();
    pickup.setRadius(0.3f);
    pickup.setTrigger(true);
    pickup.setLayer(kPickup);
    coin.addComponent<Recorder>(log, "coin");
    GameObject& player = makeBall(e, "player", {3, -2.9f, 0});
    player.setLayer(kPlayer);
    // Without gravity the player hovers with its lower edge at -3.1, clear of the ground, and
    // stays where it is put.
    player.getComponent<Rigidbody>()->setGravityScale(0);
    EXPECT_EQ(pickup.layer(), kPickup);
    EXPECT_EQ(coin.getComponent<CircleCollider>()->layer(), kCoin) << "an own layer is only the one collider's";
    runFrames(e, 120);
    EXPECT_NEAR(coin.position().y, -3.2f + 0.2f, 0.05f) << "the solid collider rests on the ground";
    EXPECT_TRUE(log.lines.empty() || linesStartingWith(log, "coin.trigger").empty());
    // Puts the player 0.1 above the resting coin's centre. Two solid circles of 0.2 would be
    // pushed apart from there, so staying at x = 0 shows that only the trigger took part.
    player.setPosition({0, -2.9f, 0});
    runFrames(e, 3);
    EXPECT_EQ(linesStartingWith(log, "coin.trigger"), std::vector<std::string>{"coin.trigger:player"})
        << "only the trigger meets the player, once";
    EXPECT_NEAR(player.position().x, 0.f, 0.01f) << "and nothing pushes it";
    pickup.useObjectLayer();
    EXPECT_EQ(pickup.layer(), kCoin);
}

// No frame runs in this test: scaling, deactivating and reactivating must each show in the very
// next query.
TEST(Physics, ScaleSizesTheColliderAndInactiveObjectsLeaveTheWorld) {
    Engine e;
    GameObject& wall = e.createObject("wall");
    wall.addComponent<BoxCollider>();
    wall.setLocalScale({2, 10, 2});
    // The scaled box reaches 5 up and 1 to the side, so y = 4.9 is inside and x = 1.1 is outside.
    EXPECT_TRUE(e.physics().overlapCircle({0, 4.9f}, 0.01f, 0xFFFFFFFFu));
    EXPECT_FALSE(e.physics().overlapCircle({1.1f, 0}, 0.01f, 0xFFFFFFFFu));
    wall.setActive(false);
    EXPECT_FALSE(e.physics().overlapCircle({0, 0}, 0.1f, 0xFFFFFFFFu));
    wall.setActive(true);
    EXPECT_TRUE(e.physics().overlapCircle({0, 0}, 0.1f, 0xFFFFFFFFu));
}

TEST(Physics, SharedMaterialReachesEveryCollider) {
    Engine e;
    // The first value is the friction and the second the restitution, as the checks below read
    // them.
    auto slippery = std::make_shared<const PhysicsMaterial>(PhysicsMaterial{0.f, 0.5f});
    std::vector<BoxCollider*> walls;
    for (int i = 0; i < 4; ++i) {
        auto& c = e.createObject("wall").addComponent<BoxCollider>();
        c.setSharedMaterial(slippery);
        walls.push_back(&c);
    }
    for (auto* w : walls) {
        // Compares pointers, so the collider must hold the very same material and not an equal
        // copy.
        EXPECT_EQ(w->sharedMaterial(), slippery);
        EXPECT_FLOAT_EQ(w->fixture()->GetFriction(), 0.f);
        EXPECT_FLOAT_EQ(w->fixture()->GetRestitution(), 0.5f);
    }
    // A collider given no material keeps the default friction, untouched by the shared one.
    auto& plain = e.createObject("plain").addComponent<BoxCollider>();
    EXPECT_FLOAT_EQ(plain.fixture()->GetFriction(), PhysicsMaterial{}.friction);
}
