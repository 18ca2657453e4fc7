// Engine::setPaused: what a paused frame keeps, what it leaves out, and that
// a game paused in the middle goes on exactly as one that never paused.
#include "EngineTestSupport.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

// A bit of everything a game's frame does: a falling ball, a component with
// onFrame and onPhysicsStep, a routine waiting 2 s, an object due to go in
// 2 s, an animation and a button.
struct World {
    // Declared before the engine because the renderer and the recorder are handed this log:
    // members are destroyed in reverse order, so it outlives them both.
    EventLog log;
    Engine engine;
    GameObject* ball = nullptr;
    Recorder* recorder = nullptr;
    SpriteRenderer* animated = nullptr;
    ObjectHandle doomed{};
    std::uint64_t routineResumedAt = 0;
    int clicks = 0;

    // Sets the scene up the same way each time, so that two Worlds given the same number of played
    // frames can be compared value for value. The button's callback captures this, so a World has
    // to stay where it was constructed.
    World() {
        engine.setRenderer(std::make_unique<RecordingRenderer>(log));
        GameObject& ground = engine.createObject("ground");
        ground.setPosition({0, -3.7f, 0});
        ground.setLocalScale({16, 1, 1});
        ground.addComponent<BoxCollider>();
        ball = &engine.createObject("ball");
        ball->setPosition({0, 2, 0});
        ball->addComponent<Rigidbody>();
        ball->addComponent<CircleCollider>().setRadius(0.2f);
        recorder = &engine.createObject("recorder").addComponent<Recorder>(log, "r");
        GameObject& host = engine.createObject("host");
        host.startRoutine(waitThenMark(2.f, routineResumedAt, engine));
        GameObject& d = engine.createObject("doomed");
        engine.destroy(d, 2.f);
        // The delayed destroy leaves the object alive for now, so its handle can still be taken
        // here. The tests ask isAlive about the handle, which works after the object itself has
        // gone.
        doomed = d.handle();
        GameObject& a = engine.createObject("animated");
        animated = &a.addComponent<SpriteRenderer>();
        std::vector<SpriteRef> frames;
        // The sprites are named walk0 to walk3, so comparing names tells whether the animation has
        // moved on.
        for (int i = 0; i < 4; ++i) frames.push_back(makeSprite("walk" + std::to_string(i)));
        a.addComponent<Animator>().addClip({"walk", frames, 10, true, {}});
        auto& b = engine.createObject("button").addComponent<UIButton>();
        b.shortcuts = {Key::P};
        b.onClick.push_back([this] { ++clicks; });
    }
    int lines(const std::string& prefix) const { return int(linesStartingWith(log, prefix).size()); }
};

} // namespace

TEST(EnginePause, APausedFrameKeepsInputUiDrawAndImmediateDestroysAndLeavesOutTheRest) {
    World w;
    // Half a second of play: 25 physics steps of 20 ms are done, the ball is still in the air, and
    // the 2 s wait and the delayed destroy are both pending.
    runFrames(w.engine, 30);
    const double time = w.engine.time();
    const std::uint64_t steps = w.engine.physicsStepsTaken();
    const float y = w.ball->position().y;
    const std::string shown = w.animated->sprite->name;
    GameObject& gone = w.engine.createObject("gone now");
    const ObjectHandle goneHandle = gone.handle();

    w.engine.setPaused(true);
    // Drops what the first 30 frames logged, so the paused frame can be checked against an exact
    // list, and the r.frame count after the resume starts from zero.
    w.log.clear();
    w.engine.input().pushKeyPress(Key::P);
    w.engine.destroy(gone);
    GameObject& late = w.engine.createObject("made while paused").addComponent<Recorder>(w.log, "late").gameObject();
    w.engine.runFrame();

    EXPECT_TRUE(w.engine.framePaused());
    EXPECT_EQ(w.clicks, 1) << "keys still reach the buttons";
    EXPECT_FALSE(w.engine.isAlive(goneHandle)) << "an immediate destroy still happens";
    EXPECT_EQ(w.log.lines, (std::vector<std::string>{"late.create", "draw"}))
        << "no onStart, onPhysicsStep or onFrame, but a draw";
    EXPECT_EQ(w.engine.time(), time);
    EXPECT_EQ(w.engine.deltaTime(), 0.f);
    EXPECT_EQ(w.engine.physicsStepsTaken(), steps);
    EXPECT_EQ(w.ball->position().y, y);
    EXPECT_EQ(w.animated->sprite->name, shown);
    // 30 played frames plus the paused one.
    EXPECT_EQ(w.engine.frameIndex(), 31u) << "frames still count";

    w.engine.setPaused(false);
    w.engine.runFrame();
    EXPECT_FALSE(w.engine.framePaused());
    EXPECT_EQ(w.lines("late.start"), 1) << "what was made while paused starts at the resume";
    EXPECT_EQ(w.lines("r.frame"), 1);
    // Physics steps are 20 ms and frames 16.7: one frame may take none.
    runFrames(w.engine, 2);
    // Three frames after the resume, 33 have been played: 0.55 s holds 27 whole steps, against 25
    // at the pause. The first of them ended at about 0.517 s, still 25 steps, which is why a
    // single frame would prove nothing.
    EXPECT_EQ(w.engine.physicsStepsTaken(), steps + 2) << "50 ms of play, nothing caught up";
    EXPECT_LT(w.ball->position().y, y);
    EXPECT_NEAR(w.engine.time() - time, 3.0 / 60, 1e-6);
    (void)late;
}

// Runs two equal Worlds, one with 600 paused frames in its middle, and expects the same state
// after the same amount of play.
TEST(EnginePause, AGamePausedInTheMiddleGoesOnAsOneThatNeverPaused) {
    World paused, straight;
    runFrames(paused.engine, 60);
    paused.engine.setPaused(true);
    const float y = paused.ball->position().y;
    const int frames = paused.lines("r.frame");
    const int steps = paused.lines("r.physics");
    runFrames(paused.engine, 600); // ten seconds away
    EXPECT_EQ(paused.ball->position().y, y);
    EXPECT_EQ(paused.lines("r.frame"), frames);
    EXPECT_EQ(paused.lines("r.physics"), steps);
    EXPECT_EQ(paused.routineResumedAt, 0u) << "a 2 s wait is not over after 1 s of play and 10 s of pause";
    EXPECT_TRUE(paused.engine.isAlive(paused.doomed)) << "nor is a 2 s delayed destroy";
    paused.engine.setPaused(false);
    // 60 + 150 played frames on this side match the 210 of the other.
    runFrames(paused.engine, 150);
    runFrames(straight.engine, 210);

    // Frame indexes count paused frames too: 60 played, 600 paused and 60 more played make 720,
    // where the unpaused World is at 120.
    EXPECT_EQ(paused.routineResumedAt, 600u + 120u) << "the wait ends after 2 s of unpaused time";
    EXPECT_EQ(straight.routineResumedAt, 120u);
    EXPECT_FALSE(paused.engine.isAlive(paused.doomed));
    // Compared exactly, not within a tolerance: a pause must not leave even a rounding difference
    // in the time or the ball's path.
    EXPECT_EQ(paused.engine.time(), straight.engine.time());
    EXPECT_EQ(paused.engine.physicsStepsTaken(), straight.engine.physicsStepsTaken());
    EXPECT_EQ(paused.ball->position().y, straight.ball->position().y);
    EXPECT_EQ(paused.lines("r.frame"), straight.lines("r.frame"));
    EXPECT_EQ(paused.animated->sprite->name, straight.animated->sprite->name);
    EXPECT_EQ(paused.engine.frameIndex(), straight.engine.frameIndex() + 600);
}

TEST(EnginePause, APauseAskedDuringAFrameStartsWithTheNextAndAScreenLoadEndsIt) {
    World w;
    w.engine.addScreen("one", [](Engine&) {});
    std::uint64_t resumed = 0;
    // Asks for the pause from inside the fifth frame, when that frame's onFrame calls are already
    // under way. The test on equality makes it ask in that frame alone, so it cannot undo the
    // screen load's resume later.
    w.recorder->onFrameHook = [&](Recorder& r) {
        if (r.engine().frameIndex() == 5) r.engine().setPaused(true);
    };
    w.recorder->gameObject().startRoutine(waitThenMark(0.f, resumed, w.engine));
    runFrames(w.engine, 4);
    // Started between the fourth and fifth frames, this routine has to resume within the fifth for
    // the mark to read 5.
    w.recorder->gameObject().startRoutine(waitThenMark(0.f, resumed, w.engine));
    w.engine.runFrame();
    EXPECT_TRUE(w.engine.paused());
    EXPECT_FALSE(w.engine.framePaused()) << "the frame that asked runs to its end";
    EXPECT_EQ(resumed, 5u) << "its routines included";
    const double time = w.engine.time();
    w.engine.runFrame();
    EXPECT_TRUE(w.engine.framePaused());
    EXPECT_EQ(w.engine.time(), time);

    w.engine.loadScreen("one");
    w.engine.runFrame();
    // paused() is the current setting and framePaused() tells how the last frame ran, so the
    // second is checked only after one more frame.
    EXPECT_FALSE(w.engine.paused());
    w.engine.runFrame();
    EXPECT_FALSE(w.engine.framePaused());
}

// One 60th of a second is not a whole number of microseconds: adding a rounded 16667 sixty times
// would give 1000020. The exact totals here show that no such error builds up.
TEST(EnginePause, TheClockTimeRunsOnThroughAPause) {
    Engine e;
    runFrames(e, 60);
    e.setPaused(true);
    runFrames(e, 60);
    EXPECT_EQ(e.clockMicros(), 2000000);
    EXPECT_EQ(e.timeMicros(), 1000000);
}
