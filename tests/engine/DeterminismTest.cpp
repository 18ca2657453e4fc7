/*
 * Plays one scripted scene of 600 frames with a fixed random seed and folds what is left at the
 * end into a 64-bit hash. Axis values keyed by frame steer a player, a spawner adds chasers and
 * short-lived coins, and contact with the player removes chasers, so input, physics, spawning,
 * removal and randomness feed the result. The test runs the scene twice, compares both results
 * with each other and then checks the first against a stored number.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace engine;

namespace {

// Input keyed by frame number, as a recorded session would replay it.
class ScriptedInput : public InputSource {
public:
    std::map<std::uint64_t, float> axisAt;
    void poll(Engine& e, Input& in) override {
        auto it = axisAt.find(e.frameIndex());
        if (it != axisAt.end()) in.setAxis("Horizontal", it->second);
    }
};

struct Mover : Component {
    void onPhysicsStep() override {
        auto* rb = gameObject().getComponent<Rigidbody>();
        rb->setVelocity({5 * engine().input().axis("Horizontal"), rb->velocity().y});
    }
};

struct Chaser : Component {
    GameObject* target = nullptr;
    int hits = 0;
    void onPhysicsStep() override {
        const Vec3 p = gameObject().position(), t = target->position();
        // Two units per second: 0.04 for a step of 0.02 s. A target within that distance is
        // reached exactly, which prevents overshoot and keeps a zero length out of the division.
        const float step = 2.f * engine().deltaTime();
        const Vec3 d = t - p;
        const float len = d.length();
        gameObject().setPosition(len <= step ? t : p + d * (step / len));
    }
    void onTriggerBegin(Collider& other) override {
        if (other.gameObject().tag() != "Player") return;
        ++hits;
        engine().destroy(gameObject());
    }
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001B3ull; }
// Hashes the exact bits, so a difference in the last place of a coordinate counts, and so does 0
// against -0.
std::uint64_t mixFloat(std::uint64_t h, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return mix(h, bits);
}

std::uint64_t runScenario() {
    Engine::Options o;
    o.seed = 2024;
    Engine e(o);
    auto script = std::make_unique<ScriptedInput>();
    script->axisAt = {{10, 1.f}, {70, -1.f}, {130, 0.f}, {200, 0.5f}, {260, 0.f}};
    e.setInputSource(std::move(script));

    GameObject& ground = e.createObject("ground");
    ground.setPosition({0, -3.7f, 0});
    ground.setLocalScale({16, 1, 1});
    ground.addComponent<BoxCollider>();
    GameObject& player = e.createObject("player");
    player.setTag("Player");
    player.setPosition({0, -2.6f, 0});
    player.addComponent<Rigidbody>().setFixedRotation(true);
    player.addComponent<BoxCollider>().setSize({0.6f, 1.2f});
    player.addComponent<Mover>();

    auto zombie = makeTemplate("zombie", [&](GameObject& z) {
        z.addComponent<CircleCollider>().setRadius(0.35f);
        z.getComponent<CircleCollider>()->setTrigger(true);
        // Set in the recipe because Chaser reads `target` without a null check.
        z.addComponent<Chaser>().target = &player;
    });
    auto coin = makeTemplate("coin", [](GameObject& c) {
        c.addComponent<Rigidbody>();
        c.addComponent<CircleCollider>().setRadius(0.2f);
    });
    struct Spawner : Component {
        TemplateRef zombie, coin;
        void onFrame() override {
            const auto f = engine().frameIndex();
            if (f % 20 == 0) {
                // Frames divisible by both 20 and 15, such as 60, draw for the zombie first and
                // then for the coin. Braced lists evaluate left to right, so x is drawn before y;
                // reordering the draws would change which value goes where.
                auto& r = engine().random();
                engine().spawn(zombie, {r.range(-8.f, 8.f), r.range(-2.7f, 4.f), 0});
            }
            if (f % 15 == 0) {
                auto& r = engine().random();
                GameObject& c = engine().spawn(coin, {r.range(-7.f, 7.f), r.range(0.f, 4.f), 0});
                c.getComponent<Rigidbody>()->setVelocity({r.range(-5.f, 5.f), r.range(5.f, 10.f)});
                engine().destroy(c, 3.f);
            }
        }
    };
    auto& s = e.createObject("spawner").addComponent<Spawner>();
    s.zombie = zombie;
    s.coin = coin;

    for (int i = 0; i < 600; ++i) e.runFrame();

    std::uint64_t h = 0xCBF29CE484222325ull;
    h = mix(h, e.objectCount());
    h = mix(h, e.physicsStepsTaken());
    // Objects are hashed in engine order and `mix` depends on sequence, so a changed order
    // normally alters the hash even when the positions are the same.
    for (GameObject* obj : e.objectsInOrder()) {
        const Vec3 p = obj->position();
        h = mixFloat(mixFloat(h, p.x), p.y);
    }
    return h;
}

} // namespace

TEST(Determinism, ScriptedRunGivesTheStoredHash) {
    const std::uint64_t first = runScenario();
    EXPECT_EQ(first, runScenario()) << "two runs in one process agree";
    // Recorded from this scenario; a change here means the engine's
    // behaviour changed (frame order, stepping, spawning or randomness).
    EXPECT_EQ(first, 11429595896655967769ull) << first;
}
