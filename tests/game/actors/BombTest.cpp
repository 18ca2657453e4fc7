#include "ActorProbes.h"
#include "ActorTestSupport.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/bombScript.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using game::StoredKeys;
using testsupport::ActorField;

namespace {

// Far enough from the character that no zombie of these tests reaches it.
constexpr Vec3 kDropAt{5, -2.5f, 0};
constexpr float kRestY = game::kGroundTop + 0.3f;

std::vector<GameObject*> named(const Engine& e, std::string_view name) {
    std::vector<GameObject*> out;
    for (GameObject* o : e.objectsInOrder())
        if (o->name() == name && !o->isPendingDestroy()) out.push_back(o);
    return out;
}
// The copies of the two effects, by their templates' own names.
std::vector<GameObject*> blasts(const ActorField& f) { return named(f.engine, f.effects.explosion->name); }
std::vector<GameObject*> bursts(const ActorField& f) { return named(f.engine, f.effects.zombieBurst->name); }

// Every copy of a template seen alive after any frame, so a second blast
// cannot hide behind the first.
struct Sightings {
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    void look(const ActorField& f) {
        for (GameObject* o : blasts(f)) seen.insert({o->handle().index, o->handle().generation});
    }
};

// Runs frames one at a time until the object is gone; how many ran.
int framesUntilGone(ActorField& f, ObjectHandle h, int limit, Sightings* explosions = nullptr) {
    return testsupport::framesUntilGone(f.engine, h, limit, [&] {
        if (explosions) explosions->look(f);
    });
}

// A bomb whose first frame takes a physics step: then so does the frame its
// fuse runs out in (5 s is 250 steps and 300 frames), and a zombie can be
// made to reach it in exactly that frame.
GameObject& dropOnASteppingFrame(ActorField& f, Vec3 at) {
    for (int guard = 0; guard < 10; ++guard) {
        const auto steps = f.engine.physicsStepsTaken();
        f.engine.runFrame();
        if (f.engine.physicsStepsTaken() == steps) break; // the next frame steps
    }
    return f.engine.spawn(f.parts.bomb, at);
}

// A zombie put down where the bomb lies, as a walking one arrives there.
GameObject& zombieOnto(ActorField& f, const GameObject& bomb) {
    return f.spawnZombie({bomb.position().x + 0.2f, game::kZombieLineY, 0});
}

} // namespace

TEST(Bomb, LeftAloneItBlowsFiveSecondsAfterItsFirstFrameAndItsExplosionLastsOneSecond) {
    ActorField field;
    GameObject& bomb = field.engine.spawn(field.parts.bomb, kDropAt);
    const ObjectHandle h = bomb.handle();
    field.frames(300);
    ASSERT_TRUE(field.engine.isAlive(h)) << "5 s have not passed by the end of its 300th frame";
    EXPECT_NEAR(bomb.position().y, kRestY, 0.02f) << "it lies on the ground";
    EXPECT_NEAR(bomb.position().x, kDropAt.x, 0.01f);
    const Vec3 at = bomb.position();
    EXPECT_TRUE(blasts(field).empty());
    EXPECT_EQ(field.plays("bomb"), 0);

    field.frames(1);
    EXPECT_FALSE(field.engine.isAlive(h)) << "the frame 5 s after its first one";
    const auto shown = blasts(field);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0]->position().x, at.x, 1e-4f);
    EXPECT_NEAR(shown[0]->position().y, at.y + 0.1f, 1e-4f);
    EXPECT_EQ(field.plays("bomb"), 1);
    EXPECT_TRUE(bursts(field).empty()) << "a blast by the fuse bursts no zombie";

    const ObjectHandle blast = shown[0]->handle();
    field.frames(59);
    EXPECT_TRUE(field.engine.isAlive(blast));
    field.frames(1);
    EXPECT_FALSE(field.engine.isAlive(blast)) << "the explosion goes 1 s after it appeared";
    EXPECT_EQ(field.plays("bomb"), 1);
}

TEST(Bomb, AZombieAtFourPointNineSecondsBlowsItAtOnceAndGoesATenthOfASecondLater) {
    ActorField field;
    GameObject& bomb = field.engine.spawn(field.parts.bomb, kDropAt);
    const ObjectHandle h = bomb.handle();
    field.frames(294); // the zombie reaches it 4.9 s after the bomb's first frame
    const Vec3 at = bomb.position();
    GameObject& zombie = zombieOnto(field, bomb);
    const ObjectHandle z = zombie.handle();

    Sightings explosions;
    const int reached = framesUntilGone(field, h, 3, &explosions);
    ASSERT_LE(reached, 2) << "the bomb goes with the zombie's first physics step, long before its fuse";
    ASSERT_TRUE(field.engine.isAlive(z));
    ASSERT_EQ(explosions.seen.size(), 1u);
    const auto blast = blasts(field);
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_NEAR(blast[0]->position().y, at.y + 0.1f, 1e-3f);
    EXPECT_NEAR(blast[0]->position().x, at.x, 1e-3f);
    const auto burst = bursts(field);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_NEAR(burst[0]->position().x, zombie.position().x, 1e-3f);
    EXPECT_NEAR(burst[0]->position().y, zombie.position().y + 0.1f, 1e-3f);
    EXPECT_EQ(field.plays("bomb"), 1);

    // 0.1 s is six frames: it stays for the five after the contact's frame.
    for (int i = 0; i < 5; ++i) {
        field.frames(1);
        EXPECT_TRUE(field.engine.isAlive(z)) << "frame " << i + 1 << " after the contact";
    }
    field.frames(1);
    EXPECT_FALSE(field.engine.isAlive(z)) << "gone 0.1 s after the contact";

    // Past the fuse's 5 s and the explosion's 1 s: nothing blows again.
    for (int i = 0; i < 90; ++i) {
        field.frames(1);
        explosions.look(field);
    }
    EXPECT_EQ(explosions.seen.size(), 1u) << "no second blast at 5 s";
    EXPECT_TRUE(blasts(field).empty()) << "the explosion went 1 s after the contact";
    EXPECT_EQ(field.plays("bomb"), 1);
}

// A zombie reaching the bomb in the very frame its fuse runs out: the touch
// comes first (physics before routines) and the fuse must not blow it again.
TEST(Bomb, AZombieInTheFuseFrameMakesTheOnlyBlast) {
    ActorField field;
    GameObject& bomb = dropOnASteppingFrame(field, kDropAt);
    const ObjectHandle h = bomb.handle();
    field.frames(300);
    ASSERT_TRUE(field.engine.isAlive(h));
    const ObjectHandle z = zombieOnto(field, bomb).handle();
    const auto steps = field.engine.physicsStepsTaken();
    Sightings explosions;
    field.frames(1);
    explosions.look(field);
    ASSERT_GT(field.engine.physicsStepsTaken(), steps) << "the set-up's premise: the fuse frame steps";
    EXPECT_FALSE(field.engine.isAlive(h));
    EXPECT_EQ(explosions.seen.size(), 1u);
    EXPECT_EQ(bursts(field).size(), 1u) << "it was the zombie's blast";
    EXPECT_EQ(field.plays("bomb"), 1);
    field.frames(6);
    EXPECT_FALSE(field.engine.isAlive(z));
}

// Two zombies reaching it in the same step both go with its one blast.
TEST(Bomb, TwoZombiesInOneStepShareOneBlast) {
    ActorField field;
    GameObject& bomb = field.engine.spawn(field.parts.bomb, kDropAt);
    field.frames(120);
    const ObjectHandle first = zombieOnto(field, bomb).handle();
    const ObjectHandle second = field.spawnZombie({bomb.position().x - 0.2f, game::kZombieLineY, 0}).handle();
    Sightings explosions;
    framesUntilGone(field, bomb.handle(), 3, &explosions);
    EXPECT_EQ(explosions.seen.size(), 1u);
    EXPECT_EQ(bursts(field).size(), 2u);
    EXPECT_EQ(field.plays("bomb"), 1);
    field.frames(6);
    EXPECT_FALSE(field.engine.isAlive(first));
    EXPECT_FALSE(field.engine.isAlive(second));
}

struct BlastSoundCase {
    const char* name;
    std::optional<int> effectAtDrop; // none: the key is missing
    int effectAtBlast;
    bool byZombie;
    int plays;
};
void PrintTo(const BlastSoundCase& c, std::ostream* os) { *os << c.name; }

class BombSound : public ::testing::TestWithParam<BlastSoundCase> {};

// Both kinds of blast show their explosion; the sound follows "effect" as it
// stands at the blast, not at the drop.
TEST_P(BombSound, FollowsTheEffectSettingAtTheBlast) {
    const BlastSoundCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored{{StoredKeys::kCoins, 20}};
    if (c.effectAtDrop) stored.push_back({StoredKeys::kEffect, *c.effectAtDrop});
    ActorField field(stored);
    GameObject& bomb = field.engine.spawn(field.parts.bomb, kDropAt);
    field.frames(100);
    field.prefs.setInt(StoredKeys::kEffect, c.effectAtBlast);
    if (c.byZombie) zombieOnto(field, bomb);
    Sightings explosions;
    ASSERT_LE(framesUntilGone(field, bomb.handle(), 300, &explosions), c.byZombie ? 2 : 201);
    EXPECT_EQ(explosions.seen.size(), 1u);
    EXPECT_EQ(bursts(field).size(), c.byZombie ? 1u : 0u);
    EXPECT_EQ(field.plays("bomb"), c.plays);
}

INSTANTIATE_TEST_SUITE_P(Actors, BombSound,
                         ::testing::Values(BlastSoundCase{"OnByTheFuse", 1, 1, false, 1},
                                           BlastSoundCase{"OnByAZombie", 1, 1, true, 1},
                                           BlastSoundCase{"OffByTheFuse", 0, 0, false, 0},
                                           BlastSoundCase{"OffByAZombie", 0, 0, true, 0},
                                           BlastSoundCase{"TwoIsOffByTheFuse", 2, 2, false, 0},
                                           BlastSoundCase{"MissingKeyIsOffByAZombie", std::nullopt, 0, true, 0},
                                           BlastSoundCase{"TurnedOffBeforeTheFuseRunsOut", 1, 0, false, 0},
                                           BlastSoundCase{"TurnedOnBeforeAZombieComes", 0, 1, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

using testsupport::TouchProbe;

// Dropped inside the character, the bomb falls out of it onto the ground
// without pushing it, and the character walking to and fro over it for the
// whole fuse never sets it off.
TEST(Bomb, TheCharacterDropsItWalksOverItAndNothingHappens) {
    ActorField field;
    field.frames(30);
    GameObject& player = *field.character;
    const Vec3 standing = player.position();
    GameObject& bomb = field.engine.spawn(field.parts.bomb, standing);
    field.frames(60);
    EXPECT_NEAR(bomb.position().y, kRestY, 0.02f) << "it rests on the ground";
    EXPECT_NEAR(bomb.position().x, standing.x, 0.01f);
    EXPECT_NEAR(player.position().x, standing.x, 0.005f) << "nor pushes the character aside";
    EXPECT_NEAR(player.position().y, standing.y, 0.005f) << "nor lifts it";

    // Even with the layers opened to the character the bomb ignores it.
    field.engine.physics().setLayersCollide(game::kPlayerLayer, game::kBombTriggerLayer, true);
    auto& probe = bomb.addComponent<TouchProbe>();
    const ObjectHandle h = bomb.handle();
    // To and fro across it at 3 units a second, as a walk does.
    for (int run = 60; run < 300; ++run) {
        const int k = run % 120;
        player.setPosition({standing.x - 1.5f + 0.05f * float(k < 60 ? k : 120 - k), player.position().y, 0});
        field.frames(1);
    }
    EXPECT_TRUE(field.engine.isAlive(h)) << "no blast before the fuse";
    EXPECT_FALSE(probe.tags.empty()) << "the walk did reach the bomb's trigger";
    for (const std::string& tag : probe.tags) EXPECT_EQ(tag, "Player");
    EXPECT_TRUE(blasts(field).empty());
    EXPECT_EQ(field.plays("bomb"), 0);
    field.frames(1);
    EXPECT_FALSE(field.engine.isAlive(h)) << "the fuse still runs out at 5 s";
}
