/*
 * Runs Animator in an engine stepped frame by frame and reads the result off sprite names: a
 * clip's sprites are named by prefix and index, and "hand" marks a sprite that nothing has
 * overwritten. A test typically adds clips, sets the float parameters their conditions look at,
 * runs whole frames and then checks the renderer. A clip counts time from the frame in which it is
 * chosen, so at 60 fps its nth frame of play is (n - 1) / 60 s in, and reaching 0.1 s takes 7
 * calls of runFrame().
 */
#include "EngineTestSupport.h"

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Makes count sprites named prefix0, prefix1 and so on, so frames("walk", 4) ends with walk3. The
// tests compare these names, so a change to the naming breaks their expectations.
std::vector<SpriteRef> frames(const std::string& prefix, int count) {
    std::vector<SpriteRef> out;
    for (int i = 0; i < count; ++i) out.push_back(makeSprite(prefix + std::to_string(i)));
    return out;
}

// Idle and walk split the speed range at 0.1 with no gap or overlap, so exactly one of them holds
// for any real number.
AnimationClip idleClip() { return {"idle", frames("idle", 1), 1, true, {AnimationCondition::below("speed", 0.1f)}}; }
// Four frames at 10 per second: each is due for 0.1 s and one pass takes 0.4 s.
AnimationClip walkClip(bool looping = true) {
    return {"walk", frames("walk", 4), 10, looping, {AnimationCondition::atLeast("speed", 0.1f)}};
}

// One object with a hand-set sprite and an animator, in a bare engine.
struct Animated {
    Engine engine;
    GameObject& object = engine.createObject("animated");
    SpriteRenderer& renderer = object.addComponent<SpriteRenderer>();
    Animator& animator = object.addComponent<Animator>();

    explicit Animated(int fps = 60) {
        engine.setClock(std::make_unique<SimulatedClock>(fps));
        renderer.sprite = makeSprite("hand");
    }
    std::string shown() const { return renderer.sprite ? renderer.sprite->name : "none"; }
};

struct ThresholdCase {
    const char* name;
    float speed;
    const char* expected;
};

class ClipChoice : public ::testing::TestWithParam<ThresholdCase> {};

} // namespace

TEST_P(ClipChoice, ThresholdsPickTheClip) {
    Animated a;
    a.animator.addClip(idleClip());
    a.animator.addClip(walkClip());
    a.animator.setFloat("speed", GetParam().speed);
    // One frame is enough: the clip is chosen and its first sprite shown within it. NaN compares
    // false with both below and atLeast, so it picks neither clip.
    a.engine.runFrame();
    EXPECT_EQ(a.shown(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Animator, ClipChoice,
                         ::testing::Values(ThresholdCase{"Still", 0.f, "idle0"},
                                           ThresholdCase{"JustBelow", 0.0999f, "idle0"},
                                           ThresholdCase{"ExactlyAtTheThreshold", 0.1f, "walk0"},
                                           ThresholdCase{"Walking", 1.f, "walk0"},
                                           ThresholdCase{"Negative", -1.f, "idle0"},
                                           // Neither test holds and there is no default: nothing was playing.
                                           ThresholdCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(),
                                                         "hand"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, TheDefaultClipPlaysOnlyWhenNoOtherHolds) {
    Animated a;
    a.animator.addClip({"default", frames("default", 1), 1, true, {}});
    a.animator.addClip({"run", frames("run", 1), 1, true,
                        {AnimationCondition::atLeast("speed", 2.f), AnimationCondition::below("height", 1.f)}});
    struct Step {
        float speed, height;
        const char* expected;
    };
    // In the third step height 1 is not below 1, so one failed condition drops run although speed
    // 2 still passes.
    const Step steps[] = {{0, 0, "default0"}, {2, 0, "run0"}, {2, 1, "default0"}, {5, 0.5f, "run0"}};
    for (const Step& s : steps) {
        a.animator.setFloat("speed", s.speed);
        a.animator.setFloat("height", s.height);
        a.engine.runFrame();
        EXPECT_EQ(a.shown(), s.expected) << "speed " << s.speed << ", height " << s.height;
    }
    EXPECT_EQ(a.animator.getFloat("never set"), 0.f);
}

namespace {

struct TimingCase {
    const char* name;
    int fps;
    bool looping;
};

class ClipTiming : public ::testing::TestWithParam<TimingCase> {};

} // namespace

// The walk starts in the frame whose onFrame asks for it, the first at or after
// 0.1 s; its frame i is due from i / 10 s after that, whatever the frame rate.
TEST_P(ClipTiming, FramesFollowTheGameClockAtTheClipsRate) {
    const TimingCase& c = GetParam();
    Animated a(c.fps);
    a.animator.addClip(idleClip());
    a.animator.addClip(walkClip(c.looping));
    EventLog log;
    std::int64_t start = -1;
    a.object.addComponent<Recorder>(log, "driver").onFrameHook = [&](Recorder&) {
        // The start < 0 test keeps the time of the first request; without it start would move on
        // with every frame and due would stay 0.
        if (start < 0 && a.engine.timeMicros() >= 100000) {
            start = a.engine.timeMicros();
            // Set during onFrame, yet the check below wants walk0 in this same frame, so the clip
            // must be chosen after this hook has run.
            a.animator.setFloat("speed", 1);
        }
    };
    std::vector<int> seen(4, 0);
    while (a.engine.timeMicros() < 1500000) {
        a.engine.runFrame();
        const std::int64_t t = a.engine.timeMicros();
        if (start < 0) {
            EXPECT_EQ(a.shown(), "idle0") << t;
            continue;
        }
        // Whole tenths of a second since the start, rounded down: 450000 us gives 4, which is
        // walk0 again when looping and walk3, the last frame, when not.
        const std::int64_t due = (t - start) / 100000;
        const std::int64_t expected = c.looping ? due % 4 : std::min<std::int64_t>(due, 3);
        ASSERT_EQ(a.shown(), "walk" + std::to_string(expected)) << "at " << t << " us";
        ASSERT_EQ(a.animator.currentFrame(), std::size_t(expected));
        // Counts what was shown, since at 7 fps some frames are jumped over: steps of about 142857
        // us give due 0, 1, 2, 4, 5, 7, so walk3 is missed in the first pass and first seen at due
        // 7 (7 % 4 = 3).
        ++seen[std::size_t(expected)];
    }
    for (int f = 0; f < 4; ++f) EXPECT_GT(seen[std::size_t(f)], 0) << "frame " << f << " was never shown";
}

INSTANTIATE_TEST_SUITE_P(Animator, ClipTiming,
                         ::testing::Values(TimingCase{"Looping30fps", 30, true}, TimingCase{"Looping60fps", 60, true},
                                           TimingCase{"Once30fps", 30, false}, TimingCase{"Once60fps", 60, false},
                                           // 7 fps frames fall between the clip's frame boundaries.
                                           TimingCase{"Looping7fps", 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, AClipChangeRestartsTheNewClipButAChangeWithinItDoesNot) {
    Animated a;
    a.animator.addClip(idleClip());
    a.animator.addClip(walkClip());
    a.animator.setFloat("speed", 1);
    for (int i = 0; i < 15; ++i) a.engine.runFrame(); // 14 frames into the walk: 0.233 s
    ASSERT_EQ(a.shown(), "walk2");
    a.animator.setFloat("speed", 0.5f);
    a.engine.runFrame();
    EXPECT_EQ(a.shown(), "walk2") << "still the walk, so it goes on";
    a.animator.setFloat("speed", 0);
    a.engine.runFrame();
    EXPECT_EQ(a.shown(), "idle0");
    a.animator.setFloat("speed", 1);
    a.engine.runFrame();
    EXPECT_EQ(a.shown(), "walk0");
    ASSERT_NE(a.animator.currentClip(), nullptr);
    EXPECT_EQ(a.animator.currentClip()->name, "walk");
    for (int i = 0; i < 6; ++i) a.engine.runFrame();
    EXPECT_EQ(a.shown(), "walk1") << "and runs from the start again: 0.1 s in";

    // A new table starts over too, even with a clip of the same name.
    a.animator.setClips({walkClip()});
    // Speed is still 1, so the new walk is chosen at once. Had it carried on from the old one, 7
    // frames or 0.117 s in, it would show walk1.
    a.engine.runFrame();
    EXPECT_EQ(a.shown(), "walk0");
    EXPECT_EQ(a.animator.clips().size(), 1u);
}

namespace {

struct LeftAloneCase {
    const char* name;
    void (*setUp)(Animated&);
};

class SpriteLeftAlone : public ::testing::TestWithParam<LeftAloneCase> {};

} // namespace

TEST_P(SpriteLeftAlone, TheHandSetSpriteStays) {
    Animated a;
    GetParam().setUp(a);
    for (int i = 0; i < 30; ++i) a.engine.runFrame();
    EXPECT_EQ(a.shown(), "hand");
}

INSTANTIATE_TEST_SUITE_P(
    Animator, SpriteLeftAlone,
    ::testing::Values(LeftAloneCase{"NoClips", [](Animated& a) { a.animator.setFloat("speed", 1); }},
                      LeftAloneCase{"Disabled",
                                    [](Animated& a) {
                                        a.animator.addClip(walkClip());
                                        a.animator.setFloat("speed", 1);
                                        a.animator.setEnabled(false);
                                    }},
                      LeftAloneCase{"NoClipHolds",
                                    [](Animated& a) {
                                        a.animator.addClip(walkClip());
                                        a.animator.setFloat("speed", 0);
                                    }},
                      LeftAloneCase{"ChosenClipHasNoFrames",
                                    [](Animated& a) {
                                        // The frame list is not empty but holds one null sprite.
                                        // With no conditions the clip is chosen, and the null must
                                        // not replace the hand-set sprite.
                                        a.animator.addClip({"empty", {nullptr}, 10, true, {}});
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, ADisabledAnimatorPausesAndGoesOnWhereItStopped) {
    Animated a;
    a.animator.addClip(walkClip());
    a.animator.setFloat("speed", 1);
    for (int i = 0; i < 7; ++i) a.engine.runFrame(); // 0.1 s into the walk
    ASSERT_EQ(a.shown(), "walk1");
    a.animator.setEnabled(false);
    // Changed while disabled, so the next 60 frames show that nothing is written, and the last
    // check shows that the sprite is written again although the frame index is the same as before
    // the pause.
    a.renderer.sprite = makeSprite("hand");
    for (int i = 0; i < 60; ++i) a.engine.runFrame();
    EXPECT_EQ(a.shown(), "hand");
    a.animator.setEnabled(true);
    // Play goes on at 0.117 s, still walk1. Counting the 60 paused frames would give 1.117 s, due
    // 11, so walk3; a restart would give walk0.
    a.engine.runFrame();
    EXPECT_EQ(a.shown(), "walk1") << "the paused second did not count";
}

TEST(Animator, AnimatorsOfDestroyedObjectsLeaveThePassAndTheRestGoOn) {
    Engine e;
    std::vector<SpriteRenderer*> renderers;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 3; ++i) {
        GameObject& o = e.createObject("zombie" + std::to_string(i));
        renderers.push_back(&o.addComponent<SpriteRenderer>());
        o.addComponent<Animator>().addClip({"walk", frames("walk", 4), 10, true, {}});
        objects.push_back(&o);
    }
    e.runFrame();
    // The middle one of three, so the animators on both sides of the gap are checked. objects[1]
    // and renderers[1] dangle once the next frame ends and are not used again.
    e.destroy(*objects[1]);
    for (int i = 0; i < 6; ++i) e.runFrame(); // 0.1 s after the first frame
    EXPECT_EQ(renderers[0]->sprite->name, "walk1");
    EXPECT_EQ(renderers[2]->sprite->name, "walk1");
    // One made mid-game, by a template, joins the pass.
    GameObject& late = e.spawn(makeTemplate("late", [](GameObject& o) {
                                   o.addComponent<SpriteRenderer>();
                                   o.addComponent<Animator>().addClip({"walk", frames("late", 2), 10, true, {}});
                               }),
                               {0, 0, 0});
    // The new animator must count from its own first frame: this is 7 frames after the others
    // began, and a shared start would already give late1.
    e.runFrame();
    ASSERT_NE(late.getComponent<SpriteRenderer>()->sprite, nullptr);
    EXPECT_EQ(late.getComponent<SpriteRenderer>()->sprite->name, "late0");
}

// An animator given a child's renderer animates that one, never its own
// object's, and after the child is gone it touches neither.
TEST(Animator, ADrivenRendererIsTheOnlyOneItAnimates) {
    Animated a;
    GameObject& child = a.engine.createObject("look");
    child.setParent(&a.object, false);
    SpriteRenderer& look = child.addComponent<SpriteRenderer>();
    a.animator.drive(look);
    a.animator.addClip({"walk", frames("walk", 4), 10, true, {}});
    for (int i = 0; i < 7; ++i) a.engine.runFrame(); // 0.1 s after the first frame
    ASSERT_NE(look.sprite, nullptr);
    EXPECT_EQ(look.sprite->name, "walk1");
    EXPECT_EQ(a.shown(), "hand");
    a.engine.destroy(child);
    // The renderer goes with the child at the end of the first of these frames, so look dangles
    // from then on. Two more frame changes fall due within the 0.2 s, and a kept pointer would be
    // written through at each.
    for (int i = 0; i < 12; ++i) a.engine.runFrame();
    EXPECT_EQ(a.shown(), "hand");
}
