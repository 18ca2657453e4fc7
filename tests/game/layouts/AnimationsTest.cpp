/*
 * Checks the frame animations given to the player character and to a zombie. Clip data is read
 * straight from the Animator: its clips, their frames, and each frame's name, size and drawing.
 * Playback is checked by running the field frame by frame and noting which sprite the
 * SpriteRenderer holds after each step. The character's clips are driven by the "speed" parameter,
 * while the zombie's one clip runs with no parameter set.
 */
#include "game/layouts/Animations.h"

#include "../actors/ActorTestSupport.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace engine;

namespace {

// At least four different drawings from the library, all of one size.
void expectDistinctDrawings(const AnimationClip& clip, Vec2 size) {
    EXPECT_GE(clip.frames.size(), 4u) << clip.name;
    // A set drops duplicates, so four frames that share one drawing between two names give four
    // names but three drawings, and just the second count fails.
    std::set<std::string> names, drawings;
    for (const SpriteRef& frame : clip.frames) {
        EXPECT_FALSE(frame->source.empty()) << frame->name << " is not in the library";
        EXPECT_EQ(frame->size, size) << frame->name;
        names.insert(frame->name);
        drawings.insert(frame->source);
    }
    EXPECT_EQ(names.size(), clip.frames.size()) << clip.name << " repeats a frame";
    EXPECT_EQ(drawings.size(), clip.frames.size()) << clip.name << " repeats a drawing under another name";
}

// The sprites shown over one second of frames.
std::set<std::string> shownOverASecond(testsupport::ActorField& field, const SpriteRenderer& sr) {
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // The field steps before the first reading, so a sprite left from before the call is not
        // collected.
        field.frames(1);
        seen.insert(sr.sprite->name);
    }
    return seen;
}

// Compared as whole sets: a missing walk frame fails, and so does a standing sprite seen among
// them.
const std::set<std::string> kPlayerWalk = {"playerWalk1", "playerWalk2", "playerWalk3", "playerWalk4"};
const std::set<std::string> kZombieWalk = {"zombieWalk1", "zombieWalk2", "zombieWalk3", "zombieWalk4"};

} // namespace

TEST(Animations, TheCharacterStandsBelowATenthOfSpeedAndWalksFromIt) {
    testsupport::ActorField field;
    game::LayoutKit kit(field.engine);
    game::addCharacterAnimation(kit, *field.character);
    game::addCharacterAnimation(kit, *field.character); // as layout data, twice is once
    ASSERT_EQ(field.character->getComponents<Animator>().size(), 1u);
    const Animator& animator = *field.character->getComponent<Animator>();
    ASSERT_EQ(animator.clips().size(), 2u);
    const AnimationClip* idle = animator.clip("idle");
    const AnimationClip* walk = animator.clip("walk");
    ASSERT_TRUE(idle && walk);
    ASSERT_EQ(idle->frames.size(), 1u);
    EXPECT_EQ(idle->frames[0]->name, "playerStand");
    EXPECT_EQ(idle->frames[0]->size, (Vec2{1.45f, 2.1f}));
    expectDistinctDrawings(*walk, {1.45f, 2.1f});

    // Played on an object of its own, so that only the test sets "speed".
    GameObject& standIn = kit.sprite("StandIn", "playerJump", {}, {1.45f, 2.1f});
    game::addCharacterAnimation(kit, standIn);
    auto& sr = *standIn.getComponent<SpriteRenderer>();
    auto& a = *standIn.getComponent<Animator>();
    // The object starts on playerJump, so playerStand here shows that the animation has replaced
    // the sprite while "speed" is still unset.
    field.frames(1);
    EXPECT_EQ(sr.sprite->name, "playerStand");
    // The threshold belongs to walking: 0.1 itself walks, and 0.09 is back to standing within one
    // frame.
    a.setFloat("speed", 0.1f);
    EXPECT_EQ(shownOverASecond(field, sr), kPlayerWalk);
    a.setFloat("speed", 0.09f);
    field.frames(1);
    EXPECT_EQ(sr.sprite->name, "playerStand");
}

TEST(Animations, AZombieWalksByItself) {
    testsupport::ActorField field;
    game::LayoutKit kit(field.engine);
    GameObject& zombie = field.spawnZombie({8, game::kZombieLineY, 0});
    GameObject* look = zombie.findChild("look");
    ASSERT_NE(look, nullptr);
    // The animation goes on the "look" child, which carries the SpriteRenderer, not on the zombie
    // object itself.
    game::addZombieAnimation(kit, *look);
    const Animator* animator = look->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->clips().size(), 1u);
    EXPECT_TRUE(animator->clips()[0].when.empty()) << "its default clip, needing no parameter";
    expectDistinctDrawings(animator->clips()[0], {0.9f, 1.2f});
    EXPECT_EQ(shownOverASecond(field, *look->getComponent<SpriteRenderer>()), kZombieWalk);
}
