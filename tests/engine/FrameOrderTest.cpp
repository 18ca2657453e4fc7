/*
 * Pins down the order of work inside an engine frame by letting objects write to a shared log and
 * comparing that log with an exact list. Recorders, coroutines and a logging renderer append to
 * the same EventLog, so a line's position tells when it happened. Tests build their objects first,
 * some then clear the log to drop the creation lines, and run a frame or more. Where a test sets
 * its own clock, that clock fixes how much time each frame brings and so how many physics steps
 * fall due. Later tests cover onCreate held back during a build, inactive objects, delta time and
 * the cap on steps after a stall.
 */
#include "EngineTestSupport.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

using namespace engine;
using namespace testsupport;
using ::testing::ElementsAre;

namespace {

// Suspends before its first write, so starting it logs nothing and each resume adds one line. The
// loop has no end, so the log must outlive the engine that resumes it.
Routine recordEveryFrame(EventLog& log) {
    for (;;) {
        co_await nextFrame();
        log.add("routine");
    }
}

// 30 fps frames of 33333 us against 20000 us steps: one step in the first
// frame, two in the second.
struct OrderWorld {
    // Declared before the engine and so destroyed after it: the renderer and the recorders the
    // engine holds keep references to this log.
    EventLog log;
    Engine engine;
    OrderWorld() {
        engine.setClock(std::make_unique<SimulatedClock>(30));
        engine.setRenderer(std::make_unique<RecordingRenderer>(log));
        // Without gravity the overlapping bodies stay put, so a contact begun in the first frame
        // still holds in the second.
        engine.physics().setGravity({0, 0});
    }
};

} // namespace

TEST(FrameOrder, PhasesRunInTheContractOrder) {
    OrderWorld w;
    GameObject& button = w.engine.createObject("button");
    auto& b = button.addComponent<UIButton>();
    b.rect().position = {0, 0};
    b.rect().size = {100, 100};
    b.onClick.push_back([&] { w.log.add("click"); });

    GameObject& trigger = w.engine.createObject("T");
    // Neither T nor B is given a position, so circle and box overlap from the start and the first
    // physics step reports the contact to both.
    trigger.addComponent<CircleCollider>().setTrigger(true);
    trigger.addComponent<Recorder>(w.log, "T");
    GameObject& body = w.engine.createObject("B");
    body.addComponent<Rigidbody>();
    body.addComponent<BoxCollider>();
    body.addComponent<Recorder>(w.log, "B");
    body.startRoutine(recordEveryFrame(w.log));
    w.log.clear();

    // Both events are queued before the frame and routed ahead of the first onStart, which is why
    // "click" heads the list.
    w.engine.input().pushPointer({PointerEvent::Kind::Down, 0, {10, 10}});
    w.engine.input().pushPointer({PointerEvent::Kind::Up, 0, {10, 10}});
    w.engine.runFrame();
    EXPECT_THAT(w.log.lines, ElementsAre("click", "T.start", "B.start", "T.physics", "B.physics",
                                         "T.trigger:B", "B.trigger:T", "T.frame", "B.frame", "routine",
                                         "draw"));
    w.log.clear();
    // The first frame left 33333 - 20000 = 13333 us over; with 33333 more that makes 46666, enough
    // for two steps. Starts are done, so no start line returns.
    w.engine.runFrame();
    EXPECT_THAT(w.log.lines, ElementsAre("T.physics", "B.physics", "T.physics", "B.physics", "T.frame",
                                         "B.frame", "routine", "draw"))
        << "a contact that goes on does not begin again";
}

// Animators run after every onFrame and routine of the frame and before the
// drawing: the parameter the routine sets last wins, and both it and onFrame
// still see the sprite the previous frame drew.
TEST(FrameOrder, AnimatorsAdvanceAfterFramesAndRoutinesAndBeforeDrawing) {
    // Reads the sprite at the moment of drawing. The pointer is held by reference because the
    // renderer is built while sr is still null; sr has to be set before the first frame.
    struct SpriteDrawLog : Renderer {
        EventLog& log;
        SpriteRenderer*& watched;
        SpriteDrawLog(EventLog& l, SpriteRenderer*& w) : log(l), watched(w) {}
        void draw(Engine&) override { log.add("draw " + watched->sprite->name); }
    };
    EventLog log;
    SpriteRenderer* sr = nullptr;
    Engine e;
    e.setRenderer(std::make_unique<SpriteDrawLog>(log, sr));
    GameObject& o = e.createObject("A");
    sr = &o.addComponent<SpriteRenderer>();
    sr->sprite = makeSprite("hand");
    auto& anim = o.addComponent<Animator>();
    using C = AnimationCondition;
    // The three conditions split speed into below 1, from 1 up to but not including 2, and 2 or
    // more, so a given speed fits one clip only.
    anim.addClip({"idle", {makeSprite("idle")}, 10, true, {C::below("speed", 1)}});
    anim.addClip({"walk", {makeSprite("walk")}, 10, true, {C::atLeast("speed", 1), C::below("speed", 2)}});
    anim.addClip({"run", {makeSprite("run")}, 10, true, {C::atLeast("speed", 2)}});
    auto& r = o.addComponent<Recorder>(log, "A");
    // Asks for "walk" while the sprite is still the one last drawn. If animators ran straight
    // after onFrame, the routine would see "walk".
    r.onFrameHook = [&](Recorder&) {
        log.add("frame sees " + sr->sprite->name);
        anim.setFloat("speed", 1);
    };
    // Captures nothing and takes what it needs as parameters, which live in the coroutine's frame.
    // The lambda object is gone after this statement, so captures would dangle at the first
    // resume.
    o.startRoutine([](EventLog& l, SpriteRenderer& s, Animator& a) -> Routine {
        for (;;) {
            co_await nextFrame();
            l.add("routine sees " + s.sprite->name);
            a.setFloat("speed", 2);
        }
    }(log, *sr, anim));
    runFrames(e, 2);
    // The routine's 2 replaces onFrame's 1 before the animators look, so "walk" is never drawn.
    // "hand" is seen only until the first draw.
    EXPECT_THAT(log.lines, ElementsAre("A.create", "A.start", "A.frame", "frame sees hand", "routine sees hand",
                                       "draw run", "A.physics", "A.frame", "frame sees run", "routine sees run",
                                       "draw run"));
}

// Where a new object is spawned decides which passes of the frame it misses;
// its onStart always comes before its first pass.
struct SpawnCase {
    // Picks the hook in the test body and also becomes the test's name suffix, so it may hold only
    // characters GoogleTest accepts there.
    const char* where;
    // The "draw" lines are kept among them to mark where each frame ends.
    std::vector<std::string> expected; // the new object's lines in frame 1 and 2
};

class StartOfSpawnedObjects : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(StartOfSpawnedObjects, StartComesBeforeTheFirstPass) {
    const SpawnCase& c = GetParam();
    OrderWorld w;
    const std::string where = c.where;
    // The hooks can fire again in later steps and frames; this lets only the first call spawn.
    bool spawned = false;
    auto spawnNew = [&](Engine& e) {
        if (spawned) return;
        spawned = true;
        // Written before the object exists, so that "new.create" falls after the mark.
        w.log.add("spawned");
        GameObject& n = e.createObject("new");
        n.addComponent<Recorder>(w.log, "new");
    };

    GameObject& host = w.engine.createObject("host");
    auto& r = host.addComponent<Recorder>(w.log, "host");
    if (where == "frame") r.onFrameHook = [&](Recorder&) { spawnNew(w.engine); };
    if (where == "physics") r.onPhysicsHook = [&](Recorder&) { spawnNew(w.engine); };
    if (where == "trigger") {
        // host and other overlap where they are created, so the trigger begins in the first
        // frame's single step.
        host.addComponent<CircleCollider>().setTrigger(true);
        GameObject& other = w.engine.createObject("other");
        other.addComponent<Rigidbody>();
        other.addComponent<BoxCollider>();
        r.onTriggerHook = [&](Recorder&, Collider&) { spawnNew(w.engine); };
    }
    if (where == "routine") {
        // The function is taken by value, so the coroutine's frame owns it after the temporary
        // passed in is gone.
        host.startRoutine([](std::function<void()> f) -> Routine {
            co_await nextFrame();
            f();
        }([&] { spawnNew(w.engine); }));
    }
    w.log.clear();
    runFrames(w.engine, 2);
    std::vector<std::string> seen;
    bool after = false;
    // Keeps the new object's lines and the draws that follow the mark. Spawned in a physics step,
    // the object misses that step but starts in time for the same frame's onFrame; spawned in
    // onFrame or a routine, it starts only in frame 2.
    for (const auto& l : w.log.lines) {
        if (l == "spawned") after = true;
        if (after && (l.rfind("new.", 0) == 0 || l == "draw")) seen.push_back(l);
    }
    EXPECT_EQ(seen, c.expected) << "spawned in " << where;
}

// Frame 1 has one physics step, frame 2 has two (30 fps against 50 Hz).
INSTANTIATE_TEST_SUITE_P(
    Engine, StartOfSpawnedObjects,
    ::testing::Values(
        SpawnCase{"physics",
                  {"new.create", "new.start", "new.frame", "draw", "new.physics", "new.physics", "new.frame",
                   "draw"}},
        SpawnCase{"trigger",
                  {"new.create", "new.start", "new.frame", "draw", "new.physics", "new.physics", "new.frame",
                   "draw"}},
        SpawnCase{"frame",
                  {"new.create", "draw", "new.start", "new.physics", "new.physics", "new.frame", "draw"}},
        SpawnCase{"routine",
                  {"new.create", "draw", "new.start", "new.physics", "new.physics", "new.frame", "draw"}}),
    [](const auto& info) { return std::string(info.param.where); });

TEST(FrameOrder, CreateWaitsForTheWholeTemplateThenRunsInOrder) {
    EventLog log;
    Engine e;
    int seenSetting = 0;
    // onCreate writes through seen, which is null until the recipe sets it, so this component
    // relies on onCreate being held back until the recipe is done.
    struct Configured : Component {
        int setting = 0;
        int* seen = nullptr;
        void onCreate() override { *seen = setting; }
    };
    auto recipe = makeTemplate("thing", [&](GameObject& o) {
        o.addComponent<Recorder>(log, "first");
        auto& c = o.addComponent<Configured>();
        c.seen = &seenSetting;
        c.setting = 42; // set after addComponent, as a recipe does
        // Created while the recipe runs, the child belongs to the same build: its onCreate waits
        // too and runs after the parent's.
        GameObject& child = o.engine().createObject("child");
        child.setParent(&o, false);
        child.addComponent<Recorder>(log, "child");
        log.add("recipe done");
    });
    GameObject& obj = e.spawn(recipe, {1, 2, 0});
    EXPECT_EQ(seenSetting, 42);
    EXPECT_THAT(log.lines, ElementsAre("recipe done", "first.create", "child.create"));
    EXPECT_EQ(obj.position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(obj.name(), "thing");

    // Outside a build, creation is immediate.
    log.clear();
    e.createObject("late").addComponent<Recorder>(log, "late");
    EXPECT_THAT(log.lines, ElementsAre("late.create"));
}

// A template spawned from an onCreate that runs at the end of a build: the
// spawned object's onCreate runs after the ones already waiting, and none
// runs twice (the spawn's own build used to start the waiting list over).
TEST(FrameOrder, AnOnCreateThatSpawnsRunsOnce) {
    EventLog log;
    Engine e;
    struct Spawner : Component {
        EventLog* log = nullptr;
        bool spawned = false;
        void onCreate() override {
            log->add("spawner.create");
            // Notes the spawn before making it. A repeated onCreate would then add a second
            // "spawner.create", which the list check catches, instead of spawning without end.
            if (std::exchange(spawned, true)) return;
            EventLog* l = log;
            engine().spawn(makeTemplate("spawned", [l](GameObject& o) { o.addComponent<Recorder>(*l, "spawned"); }),
                           {});
        }
    };
    e.beginBuild();
    e.createObject().addComponent<Recorder>(log, "before");
    // The log pointer is set after addComponent, which works because the open build holds onCreate
    // back until endBuild.
    e.createObject().addComponent<Spawner>().log = &log;
    e.createObject().addComponent<Recorder>(log, "after");
    e.endBuild();
    EXPECT_THAT(log.lines, ElementsAre("before.create", "spawner.create", "after.create", "spawned.create"));
    // The spawn's inner build and the outer one must both have been closed.
    EXPECT_FALSE(e.building());
}

TEST(FrameOrder, InactiveObjectsStartWhenFirstShown) {
    EventLog log;
    Engine e;
    GameObject& panel = e.createObject("panel");
    panel.addComponent<Recorder>(log, "panel");
    // Hidden before any frame has run, so it has not started yet. onCreate does not wait for
    // showing, so only start and frame lines are checked.
    panel.setActive(false);
    runFrames(e, 3);
    EXPECT_TRUE(linesStartingWith(log, "panel.start").empty());
    EXPECT_TRUE(linesStartingWith(log, "panel.frame").empty());
    panel.setActive(true);
    e.runFrame();
    EXPECT_EQ(linesStartingWith(log, "panel.start").size(), 1u);
    EXPECT_EQ(linesStartingWith(log, "panel.frame").size(), 1u);
}

TEST(FrameOrder, FrameTimeIsTheStepLengthInsideAPhysicsStep) {
    Engine e;
    e.setClock(std::make_unique<SimulatedClock>(30));
    std::vector<float> inStep, inFrame;
    struct Probe : Component {
        std::vector<float>* s;
        std::vector<float>* f;
        void onPhysicsStep() override { s->push_back(engine().deltaTime()); }
        void onFrame() override { f->push_back(engine().deltaTime()); }
    };
    auto& p = e.createObject().addComponent<Probe>();
    p.s = &inStep;
    p.f = &inFrame;
    runFrames(e, 3);
    // Without this, an empty list would pass the loop below unchecked.
    ASSERT_FALSE(inStep.empty());
    for (float s : inStep) EXPECT_FLOAT_EQ(s, 0.02f);
    // A frame is 33333 whole microseconds, about 3e-7 s short of 1/30, hence the tolerance.
    for (float f : inFrame) EXPECT_NEAR(f, 1.f / 30, 1e-5);
}

TEST(FrameOrder, AStallIsCappedAndDoesNotSpiral) {
    struct Stall : Clock {
        int n = 0;
        std::int64_t t = 0;
        // Returns a running total, not a frame length: 16667, then 1016667, then 1033334.
        std::int64_t nextFrameMicros() override { return t += (++n == 2 ? 1000000 : 16667); }
    };
    Engine::Options o;
    o.maxStepsPerFrame = 5;
    Engine e(o);
    e.setClock(std::make_unique<Stall>());
    e.runFrame();
    const auto before = e.physicsStepsTaken();
    e.runFrame(); // a one-second stall
    // One second holds 50 steps of 20000 us; the cap lets five through.
    EXPECT_EQ(e.physicsStepsTaken() - before, 5u);
    const auto afterStall = e.physicsStepsTaken();
    e.runFrame();
    // A frame of 16667 us is shorter than a step, so it can complete one at most. A backlog
    // carried over from the stall would fill the cap again.
    EXPECT_LE(e.physicsStepsTaken() - afterStall, 1u) << "the rest of the stall is dropped";
}
