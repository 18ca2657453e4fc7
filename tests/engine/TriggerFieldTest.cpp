// Triggers moved by hand (zombies, answer boxes) and how they meet the
// simulated bodies: the engine keeps them apart from Box2D, and these tests
// hold it to what Box2D's own sensors did, and to where it does better.

#include "EngineTestSupport.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

GameObject& makeTrigger(Engine& e, const char* name, Vec3 at, int layer = 0, float radius = 0.35f) {
    GameObject& z = e.createObject(name);
    z.setLayer(layer);
    z.setPosition(at);
    auto& c = z.addComponent<CircleCollider>();
    c.setRadius(radius);
    c.setTrigger(true);
    return z;
}

GameObject& makeFloatingBody(Engine& e, const char* name, Vec3 at, int layer = 0) {
    GameObject& b = e.createObject(name);
    b.setLayer(layer);
    b.setPosition(at);
    auto& rb = b.addComponent<Rigidbody>();
    rb.setGravityScale(0);
    rb.setSleepingAllowed(false);
    b.addComponent<BoxCollider>().setSize({0.6f, 1.2f});
    return b;
}

} // namespace

TEST(TriggerField, OnlyTheLayersThatMeetTheTriggerHearIt) {
    EventLog log;
    Engine e;
    constexpr int kZombie = 3, kPlayer = 1, kCoin = 2;
    for (int l = 0; l < 16; ++l) e.physics().setLayersCollide(kZombie, l, l == kPlayer);
    makeTrigger(e, "zombie", {0, 0, 0}, kZombie).addComponent<Recorder>(log, "zombie");
    makeTrigger(e, "other zombie", {0, 0.1f, 0}, kZombie).addComponent<Recorder>(log, "other");
    makeFloatingBody(e, "player", {0, 0, 0}, kPlayer).addComponent<Recorder>(log, "player");
    makeFloatingBody(e, "coin", {0, 0, 0}, kCoin).addComponent<Recorder>(log, "coin");
    runFrames(e, 5);
    EXPECT_EQ(linesStartingWith(log, "player.trigger"),
              (std::vector<std::string>{"player.trigger:zombie", "player.trigger:other zombie"}));
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger"), std::vector<std::string>{"zombie.trigger:player"})
        << "the other zombie, overlapping it, is never met";
    EXPECT_TRUE(linesStartingWith(log, "coin.trigger").empty()) << "a layer the zombies do not meet";
    EXPECT_EQ(e.physics().fieldTriggerCount(), 2u);
}

constexpr const char* kNames[] = {"z0", "z1", "z2", "z3", "z4", "z5", "z6", "z7"};

// Every trigger that reaches the character in one step is heard in the order
// the triggers were made, on every run, whatever their places.
TEST(TriggerField, ContactsOfOneStepComeInTheOrderTheTriggersWereMade) {
    auto run = [] {
        EventLog log;
        Engine e;
        makeFloatingBody(e, "player", {0, 0, 0}).addComponent<Recorder>(log, "player");
        const float xs[] = {0.5f, -0.5f, 0.f, 0.3f, -0.2f, 0.1f, -0.6f, 0.6f};
        std::vector<GameObject*> zombies;
        for (int i = 0; i < 8; ++i) zombies.push_back(&makeTrigger(e, kNames[i], {xs[i] + 20, 0.f, 0}));
        e.runFrame();
        // All arrive together, the last made first in the cells' order.
        for (int i = 7; i >= 0; --i) zombies[std::size_t(i)]->setPosition({xs[i], 0.2f * float(i % 3), 0});
        runFrames(e, 3);
        return linesStartingWith(log, "player.trigger");
    };
    const auto heard = run();
    std::vector<std::string> expected;
    for (const char* name : kNames) expected.push_back(std::string("player.trigger:").append(name));
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(run(), heard);
}

// A zombie turns round by flipping its scale, which makes its shape again;
// while it goes on touching the character that is not a second touch.
TEST(TriggerField, ATriggerThatTurnsWhileTouchingDoesNotBeginAgain) {
    EventLog log;
    Engine e;
    GameObject& zombie = makeTrigger(e, "zombie", {-0.3f, 0, 0});
    zombie.addComponent<Recorder>(log, "zombie");
    GameObject& player = makeFloatingBody(e, "player", {0.2f, 0, 0});
    player.addComponent<Recorder>(log, "player");
    runFrames(e, 3);
    ASSERT_EQ(linesStartingWith(log, "zombie.trigger").size(), 1u);
    for (int flip = 0; flip < 4; ++flip) {
        zombie.setLocalScale({flip % 2 ? 1.f : -1.f, 1, 1});
        player.setLocalScale({flip % 2 ? -1.f : 1.f, 1, 1});
        runFrames(e, 2);
    }
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger").size(), 1u);
    EXPECT_EQ(linesStartingWith(log, "player.trigger").size(), 1u);
    // Grown or shrunk, it is still the same trigger; shrunk out of reach and
    // grown back, it touches anew.
    zombie.getComponent<CircleCollider>()->setRadius(0.01f);
    runFrames(e, 2);
    zombie.getComponent<CircleCollider>()->setRadius(0.35f);
    runFrames(e, 2);
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger").size(), 2u);
}

struct Leaving {
    const char* name;
    std::function<void(GameObject& zombie)> leave, comeBack;
};

class TriggerFieldLeaving : public ::testing::TestWithParam<Leaving> {};

// However a trigger leaves the character's reach, coming back is a new touch;
// while it is away it is not there for queries either.
TEST_P(TriggerFieldLeaving, AndComingBackBeginsAgain) {
    EventLog log;
    Engine e;
    e.physics().setLayersCollide(4, 0, false);
    GameObject& zombie = makeTrigger(e, "zombie", {0, 0, 0}, 3);
    zombie.addComponent<Recorder>(log, "zombie");
    makeFloatingBody(e, "player", {0, 0, 0});
    runFrames(e, 3);
    ASSERT_EQ(linesStartingWith(log, "zombie.trigger").size(), 1u);
    GetParam().leave(zombie);
    runFrames(e, 3);
    EXPECT_FALSE(e.physics().overlapCircle({0.3f, 0}, 0.01f, 1u << 3));
    GetParam().comeBack(zombie);
    runFrames(e, 3);
    EXPECT_TRUE(e.physics().overlapCircle({0.3f, 0}, 0.01f, 1u << 3));
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, TriggerFieldLeaving,
    ::testing::Values(
        Leaving{"Walks", [](GameObject& z) { z.setPosition({5, 0, 0}); }, [](GameObject& z) { z.setPosition({0, 0, 0}); }},
        Leaving{"Hidden", [](GameObject& z) { z.setActive(false); }, [](GameObject& z) { z.setActive(true); }},
        Leaving{"ChangesLayer", [](GameObject& z) { z.setLayer(4); }, [](GameObject& z) { z.setLayer(3); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerField, ChangingLayerMidGameFollowsTheMatrix) {
    EventLog log;
    Engine e;
    e.physics().setLayersCollide(3, 1, false);
    makeTrigger(e, "zombie", {0, 0, 0}, 3).addComponent<Recorder>(log, "zombie");
    makeFloatingBody(e, "player", {0, 0, 0}, 1);
    runFrames(e, 3);
    EXPECT_TRUE(log.lines.empty() || linesStartingWith(log, "zombie.trigger").empty());
    e.physics().setLayersCollide(3, 1, true);
    runFrames(e, 3);
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger"), std::vector<std::string>{"zombie.trigger:player"});
}

// A trigger whose object gets a simulated body is Box2D's from then on: it
// falls with the body and still meets what it lands in.
TEST(TriggerField, ATriggerOnABodyMadeDynamicFallsWithIt) {
    EventLog log;
    Engine e;
    GameObject& ball = makeTrigger(e, "ball", {0, 2, 0});
    ball.addComponent<Recorder>(log, "ball");
    EXPECT_EQ(e.physics().fieldTriggerCount(), 1u);
    ball.addComponent<Rigidbody>();
    EXPECT_EQ(e.physics().fieldTriggerCount(), 0u);
    GameObject& pool = e.createObject("pool");
    pool.setPosition({0, -1, 0});
    pool.addComponent<BoxCollider>().setSize({3, 0.5f});
    pool.getComponent<BoxCollider>()->setTrigger(true);
    runFrames(e, 60);
    EXPECT_LT(ball.position().y, -1.f) << "it fell through the pool, which pushes nothing";
    EXPECT_EQ(linesStartingWith(log, "ball.trigger"), std::vector<std::string>{"ball.trigger:pool"});
    ball.getComponent<Rigidbody>()->setBodyType(BodyType::Static);
    EXPECT_EQ(e.physics().fieldTriggerCount(), 2u) << "static again: both live in the field";
}

// A recipe sets a collider up in several calls; the shape is made once, when
// the object is complete, and its first callbacks already find it.
TEST(TriggerField, ASpawnedColliderIsMadeOnceFromItsFinalSettings) {
    Engine e;
    struct Looker : Component {
        bool sawItself = false;
        void onCreate() override {
            const Vec3 p = gameObject().position();
            sawItself = engine().physics().overlapCircle({p.x + 0.9f, p.y}, 0.01f, 1u << 3);
        }
    };
    auto zombie = makeTemplate("zombie", [](GameObject& z) {
        z.setLayer(3);
        auto& c = z.addComponent<CircleCollider>();
        c.setRadius(1.f);
        c.setOffset({0.f, 0.f});
        c.setTrigger(true);
        GameObject& part = z.engine().createObject("part");
        part.setParent(&z, false);
        part.setLayer(3);
        part.addComponent<BoxCollider>().setSize({0.2f, 0.2f});
        z.addComponent<Looker>();
    });
    const auto before = e.physics().shapesBuilt();
    GameObject& z = e.spawn(zombie, {4, 1, 0});
    EXPECT_EQ(e.physics().shapesBuilt() - before, 2u) << "one shape per collider";
    EXPECT_TRUE(z.getComponent<Looker>()->sawItself) << "built at its final radius before onCreate";
    EXPECT_TRUE(e.physics().overlapCircle({4, 1}, 0.01f, 1u << 3));
    // Outside a build a change takes effect at once.
    z.getComponent<CircleCollider>()->setRadius(0.5f);
    EXPECT_EQ(e.physics().shapesBuilt() - before, 3u);
    EXPECT_FALSE(e.physics().overlapCircle({4.9f, 1}, 0.01f, 1u << 3));
}

// A body's mass asked for inside a recipe needs its shapes: they are made
// early for it.
TEST(TriggerField, MassInsideARecipeCountsTheShapes) {
    Engine e;
    float mass = -1;
    auto coin = makeTemplate("coin", [&mass](GameObject& c) {
        auto& rb = c.addComponent<Rigidbody>();
        c.addComponent<CircleCollider>().setRadius(0.5f);
        mass = rb.mass();
    });
    e.spawn(coin, {0, 0, 0});
    EXPECT_NEAR(mass, 3.14159f * 0.25f, 1e-3f);
}

// Bodies come and go; the begins of one step still go by the asking bodies'
// age, the older first.
TEST(TriggerField, BodiesTouchedInOneStepAreHeardOldestFirst) {
    EventLog log;
    Engine e;
    GameObject& gone = makeFloatingBody(e, "gone", {30, 0, 0});
    GameObject& older = makeFloatingBody(e, "older", {20, 0, 0});
    GameObject& middle = makeFloatingBody(e, "middle", {20, 3, 0});
    GameObject& younger = makeFloatingBody(e, "younger", {20, 6, 0});
    e.destroy(gone); // the youngest takes its place in the engine's list
    e.runFrame();
    makeTrigger(e, "zombie", {0, 0, 0}, 0, 5.f).addComponent<Recorder>(log, "zombie");
    for (GameObject* body : {&younger, &older, &middle}) body->setPosition({0.5f, body->position().y - 3, 0});
    runFrames(e, 3);
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger"),
              (std::vector<std::string>{"zombie.trigger:older", "zombie.trigger:middle", "zombie.trigger:younger"}));
}

// A recipe may move its object after giving it a body: the body goes along,
// though the object's shapes wait for the recipe to end.
TEST(TriggerField, ABodyMovedInsideItsRecipeStartsWhereItWasPut) {
    Engine e;
    e.physics().setGravity({0, 0});
    auto coin = makeTemplate("coin", [](GameObject& c) {
        c.addComponent<Rigidbody>();
        c.addComponent<CircleCollider>().setRadius(0.2f);
        c.setPosition({3, 2, 0});
    });
    GameObject& c = e.spawn(coin, {0, 0, 0});
    runFrames(e, 3);
    EXPECT_NEAR(c.position().x, 3.f, 1e-4f);
    EXPECT_NEAR(c.position().y, 2.f, 1e-4f);
    EXPECT_TRUE(e.physics().overlapCircle({3, 2}, 0.01f, 0xFFFFFFFFu));
}
