#include "ActorTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Explode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// A debris piece as the effect templates make one: a body, a picture, Explode.
GameObject& makePiece(Engine& e, GameObject* effect, Vec3 at = {}) {
    GameObject& piece = e.createObject("piece");
    if (effect) piece.setParent(effect, false);
    piece.setLocalPosition(at);
    piece.addComponent<SpriteRenderer>();
    piece.addComponent<Rigidbody>();
    piece.addComponent<CircleCollider>().setRadius(0.1f);
    piece.addComponent<game::Explode>();
    return piece;
}

// Frame n of a simulated run at `fps` ends at n * 1e6 / fps microseconds.
std::int64_t frameTime(std::int64_t n, std::int64_t fps) { return n * 1000000 / fps; }

// The frame in which a piece that starts in frame `first` takes its effect
// away: each of its waits ends on the first frame at which that much time has
// passed since the wait began.
std::int64_t finishingFrame(std::int64_t first, std::int64_t fps) {
    std::vector<std::int64_t> waits = {500000, 150000};
    for (int us = 140000; us >= 10000; us -= 10000) waits.push_back(us);
    std::int64_t n = first;
    for (std::int64_t w : waits) {
        const std::int64_t due = frameTime(n, fps) + w;
        while (frameTime(n, fps) < due) ++n;
    }
    return n;
}

struct Sample {
    std::int64_t micros;
    bool shown;
    bool effectGoing;
};

// Runs after the piece's own routine in every frame (it is started later), so
// it sees each frame's final state, including the frame the effect goes in.
Routine watch(Engine& e, ObjectHandle effect, SpriteRenderer& sprite, std::vector<Sample>& out) {
    for (;;) {
        GameObject* parent = e.get(effect);
        if (!parent) co_return;
        out.push_back({e.timeMicros(), sprite.enabled(), parent->isPendingDestroy()});
        if (parent->isPendingDestroy()) co_return;
        co_await nextFrame();
    }
}

// The error lines the engine logs from now on.
std::shared_ptr<std::vector<std::string>> errorsOf(Engine& e) {
    auto lines = std::make_shared<std::vector<std::string>>();
    e.log().setSink([lines](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) lines->emplace_back(text);
    });
    return lines;
}

} // namespace

// Both components of every impulse are whole numbers from -8 to 7, x drawn
// before y, each value as likely as the next; (0, 0) happens and leaves the
// piece where it is.
TEST(Explode, ImpulseIsTwoWholeNumbersFromMinusEightToSevenXDrawnFirst) {
    constexpr std::uint64_t kSeed = 7;
    constexpr int kPieces = 4096;
    Engine::Options o;
    o.seed = kSeed;
    Engine e(o);
    // Nothing but the impulse may change a velocity here.
    e.physics().setGravity({0, 0});
    e.physics().setLayersCollide(0, 0, false);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < kPieces; ++i)
        bodies.push_back(makePiece(e, nullptr, {float(i % 64) * 2, float(i / 64) * 2, 0}).getComponent<Rigidbody>());
    e.runFrame();

    Random expected(kSeed);
    std::set<int> xs, ys;
    int still = 0;
    for (Rigidbody* b : bodies) {
        EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
        const Vec2 impulse = b->velocity() * b->mass();
        const float x = std::round(impulse.x), y = std::round(impulse.y);
        ASSERT_NEAR(impulse.x, x, 1e-3) << "a whole number";
        ASSERT_NEAR(impulse.y, y, 1e-3);
        const int ex = expected.range(-8, 8);
        const int ey = expected.range(-8, 8);
        ASSERT_EQ(int(x), ex) << "x is the first draw";
        ASSERT_EQ(int(y), ey);
        xs.insert(int(x));
        ys.insert(int(y));
        if (x == 0 && y == 0) {
            ++still;
            EXPECT_EQ(b->velocity(), (Vec2{0, 0}));
        }
    }
    const std::set<int> all = {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(xs, all) << "every value from -8 to 7 and never 8";
    EXPECT_EQ(ys, all);
    EXPECT_GT(still, 0) << "(0, 0) is a draw like any other";
}

// At 1000 frames a second every wait ends exactly on time, so the gaps between
// changes are the waits themselves: shown 0.5 s, hidden 0.15 s, then 15
// toggles 0.14 s down to 0.01 s apart, the last leaving the piece shown in the
// frame its effect goes.
TEST(Explode, BlinksFasterAndFasterAndIsShownWhenItsEffectGoes) {
    Engine e;
    e.setClock(std::make_unique<SimulatedClock>(1000));
    GameObject& effect = e.createObject("effect");
    GameObject& piece = makePiece(e, &effect);
    const ObjectHandle effectHandle = effect.handle(), pieceHandle = piece.handle();
    auto& sprite = *piece.getComponent<SpriteRenderer>();
    e.runFrame();
    const std::int64_t start = e.timeMicros();
    std::vector<Sample> samples;
    GameObject& watcher = e.createObject("watcher");
    watcher.startRoutine(watch(e, effectHandle, sprite, samples));
    for (int i = 0; i < 2000 && e.isAlive(effectHandle); ++i) e.runFrame();

    ASSERT_FALSE(e.isAlive(effectHandle));
    EXPECT_FALSE(e.isAlive(pieceHandle)) << "the piece goes with its effect";
    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(samples.back().effectGoing);
    EXPECT_TRUE(samples.back().shown) << "the last toggle shows the piece";

    std::vector<std::int64_t> gaps;
    std::int64_t last = start;
    bool shown = true;
    for (const Sample& s : samples) {
        if (s.shown == shown) continue;
        gaps.push_back(s.micros - last);
        last = s.micros;
        shown = s.shown;
    }
    std::vector<std::int64_t> expected = {500000, 150000};
    for (int us = 140000; us >= 10000; us -= 10000) expected.push_back(us);
    EXPECT_EQ(gaps, expected) << "the hide, then 15 toggles; the smallest wait is 0.01 s, never 0";
    EXPECT_EQ(last, samples.back().micros) << "the 15th toggle is made in the frame the effect goes";
    EXPECT_EQ(last - start, 1700000) << "1.70 s counting the waits alone";
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) EXPECT_FALSE(samples[i].effectGoing);
}

// The game screen's own templates at 60 frames a second: every piece of an
// effect finishes in the same frame, the frame the waits give, and the effect
// with all its pieces is removed then, once, with no complaint. A piece set
// up on its own removes itself.
TEST(Explode, AnEffectGoesWholeInTheFrameItsPiecesFinish) {
    testsupport::ActorField field;
    Engine& e = field.engine;
    const auto errors = errorsOf(e);
    field.frames(5);
    const std::size_t objectsBefore = e.objectCount();
    const std::size_t routinesBefore = e.runningRoutines();

    struct Case {
        const char* name;
        GameObject* effect;
    };
    std::vector<Case> cases = {{"zombieExplode", &e.spawn(field.effects.zombieBurst, {-3, 0, 0})},
                               {"explosion", &e.spawn(field.effects.explosion, {3, 0, 0})},
                               {"a piece alone", &makePiece(e, nullptr, {0, 2, 0})}};
    std::vector<std::pair<const char*, std::vector<ObjectHandle>>> parts;
    for (const Case& c : cases) {
        std::vector<ObjectHandle> handles = {c.effect->handle()};
        for (GameObject* p : c.effect->children()) handles.push_back(p->handle());
        parts.emplace_back(c.name, handles);
    }
    ASSERT_EQ(parts[0].second.size(), 7u) << "six pieces";
    ASSERT_EQ(parts[1].second.size(), 7u);

    const std::int64_t first = std::int64_t(e.frameIndex()) + 1; // the pieces start in the next frame
    const std::int64_t last = finishingFrame(first, 60);
    ASSERT_EQ(last - first, 108) << "1.80 s at 60 frames a second";
    while (std::int64_t(e.frameIndex()) < last - 1) e.runFrame();
    for (const auto& [name, handles] : parts)
        for (ObjectHandle h : handles) EXPECT_TRUE(e.isAlive(h)) << name << ": all there a frame before";
    e.runFrame();
    for (const auto& [name, handles] : parts)
        for (ObjectHandle h : handles) EXPECT_FALSE(e.isAlive(h)) << name << ": all gone in the frame they finish";
    EXPECT_EQ(e.objectCount(), objectsBefore);
    EXPECT_EQ(e.runningRoutines(), routinesBefore);
    EXPECT_TRUE(errors->empty()) << errors->front();
}

// The explosion's spawners remove it after 1 s, in the middle of its pieces'
// blinking: the pieces and their routines end with it.
TEST(Explode, AnEffectRemovedEarlyTakesItsPiecesAndRoutinesWithIt) {
    testsupport::ActorField field;
    Engine& e = field.engine;
    const auto errors = errorsOf(e);
    field.frames(5);
    const std::size_t objectsBefore = e.objectCount();
    const std::size_t routinesBefore = e.runningRoutines();
    GameObject& blast = e.spawn(field.effects.explosion, {0, 0, 0});
    e.destroy(blast, 1.f);
    field.frames(1);
    EXPECT_EQ(e.runningRoutines(), routinesBefore + 6);
    field.frames(60);
    EXPECT_EQ(e.objectCount(), objectsBefore);
    EXPECT_EQ(e.runningRoutines(), routinesBefore);
    field.frames(120);
    EXPECT_TRUE(errors->empty()) << errors->front();
}
