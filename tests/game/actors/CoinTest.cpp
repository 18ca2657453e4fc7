#include "ActorProbes.h"
#include "ActorTestSupport.h"

#include "../BombButtonSupport.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "game/actors/coinScript.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using game::StoredKeys;
using testsupport::ActorField;

namespace {

constexpr Vec3 kAwayFromTheCharacter{5, -2, 0};
constexpr float kCoinRestY = game::kGroundTop + 0.25f;

// The frames, counted from an object's first frame (1), at which each of a
// chain of waits ends, by the rule every wait follows: it ends on the first
// frame at which at least its time has passed since it began. Frames of the
// simulated clock at `fps`, the first one being `firstFrame` of the engine.
std::vector<int> waitEnds(int fps, std::uint64_t firstFrame, const std::vector<double>& waits) {
    auto at = [fps](std::uint64_t frame) { return std::int64_t(frame) * 1000000 / fps; };
    std::vector<int> ends;
    std::uint64_t frame = firstFrame;
    for (double w : waits) {
        const std::int64_t due = at(frame) + secondsToMicros(w);
        do ++frame;
        while (at(frame) < due);
        ends.push_back(int(frame - firstFrame) + 1);
    }
    return ends;
}

// Whether the coin's picture is on, frame by frame, as the drawing sees it
// (drawing comes after the routines and before the end-of-frame removals).
struct SightRecorder : Renderer {
    ObjectHandle coin;
    std::vector<std::optional<bool>> shown; // none: no coin that frame
    void draw(Engine& e) override {
        GameObject* o = e.get(coin);
        if (!o) return shown.push_back(std::nullopt);
        shown.push_back(o->getComponent<SpriteRenderer>()->enabled());
    }
};

int framesUntilGone(ActorField& f, ObjectHandle h, int limit) {
    return testsupport::framesUntilGone(f.engine, h, limit);
}

GameObject& restingCoin(ActorField& f, Vec3 at = kAwayFromTheCharacter) {
    GameObject& coin = f.engine.spawn(f.parts.coin, at);
    f.frames(60);
    return coin;
}

// The character steps onto the coin where it lies.
void touch(ActorField& f, const GameObject& coin) {
    f.character->setPosition({coin.position().x, game::kPlayerStartY, 0});
}

} // namespace

struct PickupCase {
    const char* name;
    std::optional<int> coins; // none: the key is missing
    std::optional<int> effect;
    int coinsAfter;
    int plays;
};
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }

class CoinPickup : public ::testing::TestWithParam<PickupCase> {};

// The character's touch counts the coin, raises the label's flag and removes
// the coin at the end of that frame; the sound follows "effect". The bomb
// button is left for the character to refresh.
TEST_P(CoinPickup, CountsFlagsAndRemovesIt) {
    const PickupCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    if (c.coins) stored.push_back({StoredKeys::kCoins, *c.coins});
    if (c.effect) stored.push_back({StoredKeys::kEffect, *c.effect});
    ActorField field(stored);
    auto [button, pressable, bombButton] = testsupport::addBombButton(field.engine);
    bombButton.checkStatus();
    const bool litBefore = pressable.interactable;
    const std::string pictureBefore = button.getComponent<UIImage>()->spriteName();

    GameObject& coin = restingCoin(field);
    auto& state = field.engine.state<game::GameState>();
    ASSERT_FALSE(state.updateCoinsBool);
    ASSERT_EQ(field.prefs.getInt(StoredKeys::kCoins), c.coins.value_or(0)) << "untouched, it counts nothing";
    touch(field, coin);
    const int took = framesUntilGone(field, coin.handle(), 3);
    ASSERT_LE(took, 2) << "collected on the character's first physics step over it";
    EXPECT_EQ(field.prefs.getInt(StoredKeys::kCoins), c.coinsAfter);
    EXPECT_TRUE(state.updateCoinsBool);
    EXPECT_EQ(field.plays("coin"), c.plays);
    EXPECT_EQ(button.getComponent<UIImage>()->spriteName(), pictureBefore) << "the pick-up leaves the button alone";
    EXPECT_EQ(pressable.interactable, litBefore);
    field.frames(30);
    EXPECT_EQ(field.prefs.getInt(StoredKeys::kCoins), c.coinsAfter) << "counted once";
}

INSTANTIATE_TEST_SUITE_P(Actors, CoinPickup,
                         ::testing::Values(PickupCase{"NineBecomeTen", 9, 1, 10, 1},
                                           PickupCase{"EffectsOffStillCounts", 20, 0, 21, 0},
                                           PickupCase{"EffectTwoIsOff", 20, 2, 21, 0},
                                           PickupCase{"EffectMissingIsOff", 3, std::nullopt, 4, 0},
                                           PickupCase{"MissingCoinsReadAsNone", std::nullopt, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlinkCase {
    int fps;
    int lastFrame; // counted from the coin's first frame, 1
};
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << c.fps << " fps"; }

class CoinBlinkOut : public ::testing::TestWithParam<BlinkCase> {};

// Untouched: shown for 5 s, hidden, and after 0.5 s fifty toggles 0.03 s
// apart; removed at the end of the frame of the fiftieth, which hides it.
// At 60 fps each 0.03 s wait takes two frames, so the coin goes about 7.13 s
// after its first frame instead of the 6.97 s the waits add up to; at 100 fps
// the waits fall on frames and it is 6.97 s exactly.
TEST_P(CoinBlinkOut, ShownHiddenBlinkingThenGoneHidden) {
    const BlinkCase& c = GetParam();
    ActorField field;
    field.engine.setClock(std::make_unique<SimulatedClock>(c.fps));
    auto sight = std::make_unique<SightRecorder>();
    SightRecorder& seen = *sight;
    field.engine.setRenderer(std::move(sight));
    GameObject& coin = field.engine.spawn(field.parts.coin, kAwayFromTheCharacter);
    seen.coin = coin.handle();
    const std::uint64_t firstFrame = field.engine.frameIndex() + 1;

    std::vector<double> waits{5.0, 0.5};
    for (int i = 0; i < 49; ++i) waits.push_back(0.03);
    const std::vector<int> ends = waitEnds(c.fps, firstFrame, waits);
    const int hideFrame = ends[0];
    ASSERT_EQ(ends.back(), c.lastFrame) << "the rule and the table agree";

    const int gone = framesUntilGone(field, coin.handle(), 2 * c.lastFrame);
    EXPECT_EQ(gone, c.lastFrame) << "removed at the end of the frame of the 50th toggle";
    ASSERT_EQ(int(seen.shown.size()), gone);

    std::vector<bool> expected;
    bool on = true;
    std::size_t next = 1; // the toggles are the waits after the first
    for (int frame = 1; frame <= gone; ++frame) {
        if (frame == hideFrame) on = false;
        if (next < ends.size() && frame == ends[next]) {
            on = !on;
            ++next;
        }
        expected.push_back(on);
    }
    int toggles = 0;
    for (int frame = 1; frame <= gone; ++frame) {
        ASSERT_TRUE(seen.shown[std::size_t(frame - 1)].has_value());
        EXPECT_EQ(*seen.shown[std::size_t(frame - 1)], expected[std::size_t(frame - 1)]) << "frame " << frame;
        if (frame > hideFrame && *seen.shown[std::size_t(frame - 1)] != *seen.shown[std::size_t(frame - 2)]) ++toggles;
    }
    EXPECT_EQ(toggles, 50);
    EXPECT_FALSE(*seen.shown.back()) << "hidden in its last frame";
    EXPECT_EQ(field.plays("coin"), 0);
}

// 60 fps: 300 frames, 30 more, then 49 waits of two frames: 7.133 s after
// the first frame. 30 fps: 150 + 15 + 49 single frames, 7.133 s too.
// 100 fps: 500 + 50 + 49 x 3 frames, 6.97 s.
INSTANTIATE_TEST_SUITE_P(Actors, CoinBlinkOut,
                         ::testing::Values(BlinkCase{60, 1 + 300 + 30 + 49 * 2}, BlinkCase{30, 1 + 150 + 15 + 49},
                                           BlinkCase{100, 1 + 500 + 50 + 49 * 3}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "fps"; });

struct LateTouchCase {
    const char* name;
    int framesBeforeTouch; // counted from the coin's spawn
    bool shownAtTouch;
};
void PrintTo(const LateTouchCase& c, std::ostream* os) { *os << c.name; }

class CoinLateTouch : public ::testing::TestWithParam<LateTouchCase> {};

// Blinking only hides the picture: the coin is collected in every phase.
TEST_P(CoinLateTouch, CollectsItInEveryPhase) {
    const LateTouchCase& c = GetParam();
    ActorField field({{StoredKeys::kCoins, 20}, {StoredKeys::kEffect, 1}});
    GameObject& coin = field.engine.spawn(field.parts.coin, kAwayFromTheCharacter);
    field.frames(c.framesBeforeTouch);
    ASSERT_TRUE(field.engine.isAlive(coin.handle()));
    ASSERT_EQ(coin.getComponent<SpriteRenderer>()->enabled(), c.shownAtTouch) << "the phase the case is about";
    touch(field, coin);
    EXPECT_LE(framesUntilGone(field, coin.handle(), 3), 2);
    EXPECT_EQ(field.prefs.getInt(StoredKeys::kCoins), 21);
    EXPECT_EQ(field.plays("coin"), 1);
}

INSTANTIATE_TEST_SUITE_P(Actors, CoinLateTouch,
                         ::testing::Values(LateTouchCase{"Shown", 200, true},
                                           LateTouchCase{"HiddenBeforeBlinking", 310, false},
                                           LateTouchCase{"BlinkingShown", 332, true},
                                           LateTouchCase{"BlinkingHidden", 421, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using testsupport::TouchProbe;

// Even where a zombie's trigger is let through to the pick-up, the coin
// stays: only the character collects it.
TEST(Coin, AZombiesTouchLeavesIt) {
    ActorField field;
    field.engine.physics().setLayersCollide(game::kEnemyLayer, game::kPickupLayer, true);
    GameObject& coin = restingCoin(field);
    auto& probe = coin.addComponent<TouchProbe>();
    field.spawnZombie({coin.position().x, game::kZombieLineY, 0});
    field.frames(10);
    ASSERT_NE(std::find(probe.tags.begin(), probe.tags.end(), "Enemy"), probe.tags.end()) << "the zombie did reach it";
    EXPECT_TRUE(field.engine.isAlive(coin.handle()));
    EXPECT_EQ(field.prefs.getInt(StoredKeys::kCoins), 20);
    EXPECT_FALSE(field.engine.state<game::GameState>().updateCoinsBool);
    EXPECT_EQ(field.plays("coin"), 0);
}

// An answer's coin falls from under its box and spilled ones come down
// wherever they were flung; they lie side by side on the ground, never on
// each other.
TEST(Coin, CoinsRestOnTheGroundAndNeverStack) {
    ActorField field;
    std::vector<GameObject*> coins;
    for (float y : {-0.2f, -1.0f, -1.8f, -2.6f}) coins.push_back(&field.engine.spawn(field.parts.coin, {3, y, 0}));
    field.frames(120);
    for (GameObject* c : coins) {
        ASSERT_TRUE(field.engine.isAlive(c->handle()));
        EXPECT_NEAR(c->position().y, kCoinRestY, 0.02f) << "on the ground, not on another coin";
        EXPECT_NEAR(c->position().x, 3.f, 0.01f) << "nor pushed aside by one";
    }
}

// The marker asks to go 5 s later in every frame; the first request decides.
// Its points are its own children, so each frame lifts it by 0.02 of the way
// to the upper one.
TEST(CoinsSpentMarker, RisesAndGoesFiveSecondsAfterItsFirstFrame) {
    ActorField field;
    const Vec3 at{-2, 1, 0};
    GameObject& marker = field.engine.spawn(field.parts.coinsSpent, at);
    const ObjectHandle h = marker.handle();
    GameObject* start = marker.findChild("startPosition");
    GameObject* end = marker.findChild("endPosition");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    const float reach = end->position().y - start->position().y;
    ASSERT_GT(reach, 0.f) << "the end point is above the start";
    const float perFrame = 0.02f * reach;

    float lastY = at.y;
    for (int frame = 1; frame <= 300; ++frame) {
        field.frames(1);
        ASSERT_TRUE(field.engine.isAlive(h)) << "frame " << frame;
        EXPECT_NEAR(marker.position().y - lastY, perFrame, 1e-4f) << "frame " << frame;
        lastY = marker.position().y;
    }
    EXPECT_NEAR(marker.position().x, at.x, 1e-5f);
    EXPECT_NEAR(marker.position().y - at.y, 300 * perFrame, 1e-3f);
    field.frames(1);
    EXPECT_FALSE(field.engine.isAlive(h)) << "5 s after its first frame, though it asked again";
}
