/*
 * Checks when and how objects leave the engine. A destroy() call only marks the object; it goes at
 * the end of a frame, with a delay the first one whose time has come, and of several requests the
 * earliest deadline counts. The tests therefore keep an ObjectHandle and ask isAlive(), because a
 * GameObject reference dangles once that frame is over. The last tests follow onRemove() through
 * three ways out: a destroy, a screen change and the end of the engine itself.
 */
#include "EngineTestSupport.h"

#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace engine;
using namespace testsupport;

namespace {

// The frame (1-based, counted from the request's frame) at the end of which
// the object is gone, or 0 if it is still there after `frames` frames.
int frameOfRemoval(Engine& e, ObjectHandle h, int frames) {
    // f counts runFrame() calls, so a request made in the first call and carried out at its end
    // gives 1, which leaves 0 free for "still there".
    for (int f = 1; f <= frames; ++f) {
        e.runFrame();
        if (!e.isAlive(h)) return f;
    }
    return 0;
}

struct Marker : Component {
    int value = 7;
};

} // namespace

// Each row asks for destroys in its own way, from inside frame 1, and says at
// the end of which frame the object must be gone (60 fps).
struct DestroyCase {
    const char* name;
    std::function<void(Engine&, GameObject&)> ask;
    int removedAtEndOfFrame;
};

class DestroyRequests : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyRequests, RemoveAtTheRightFrame) {
    const DestroyCase& c = GetParam();
    Engine e;
    GameObject& obj = e.createObject("victim");
    // Sits on the victim itself, so the request comes from inside the victim's own callback and
    // the object must outlast that callback.
    struct Asker : Component {
        std::function<void(Engine&, GameObject&)> ask;
        bool done = false;
        void onFrame() override {
            if (done) return;
            // Asks in frame 1 alone; in the delayed rows the victim lives on and would otherwise
            // ask again every frame.
            done = true;
            ask(engine(), gameObject());
        }
    };
    obj.addComponent<Asker>().ask = c.ask;
    // 200 frames cover the one-second row's 61 but not a 5 s delay, which would end at 301: if the
    // longer of two requests won, the result would be 0, not 31.
    EXPECT_EQ(frameOfRemoval(e, obj.handle(), 200), c.removedAtEndOfFrame) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, DestroyRequests,
    ::testing::Values(
        DestroyCase{"Now", [](Engine& e, GameObject& o) { e.destroy(o); }, 1},
        DestroyCase{"Twice", [](Engine& e, GameObject& o) { e.destroy(o); e.destroy(o); }, 1},
        DestroyCase{"ZeroDelay", [](Engine& e, GameObject& o) { e.destroy(o, 0.f); }, 1},
        // 1 s after the frame that asked: 60 frames of 1/60 s later.
        DestroyCase{"OneSecond", [](Engine& e, GameObject& o) { e.destroy(o, 1.f); }, 61},
        DestroyCase{"LaterRequestDoesNotPostpone",
                    [](Engine& e, GameObject& o) { e.destroy(o, 0.5f); e.destroy(o, 5.f); }, 31},
        DestroyCase{"EarlierRequestWins", [](Engine& e, GameObject& o) { e.destroy(o, 5.f); e.destroy(o, 0.5f); }, 31},
        DestroyCase{"NowAfterDelayed", [](Engine& e, GameObject& o) { e.destroy(o, 5.f); e.destroy(o); }, 1},
        DestroyCase{"ParentTakesChild",
                    [](Engine& e, GameObject& o) {
                        GameObject& parent = e.createObject("parent");
                        o.setParent(&parent);
                        // Only the parent is destroyed; the victim became its child a moment ago
                        // and must still go at the end of the same frame.
                        e.destroy(parent);
                    },
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Destroy, TheRestOfTheCallerStillRunsAndTheObjectIsUsableUntilTheEnd) {
    Engine e;
    GameObject& obj = e.createObject("o");
    auto& m = obj.addComponent<Marker>();
    // Kept apart from the object, which is freed at the end of the frame.
    const ObjectHandle handle = obj.handle();
    e.destroy(obj);
    EXPECT_TRUE(obj.isPendingDestroy());
    EXPECT_TRUE(e.isAlive(handle));
    EXPECT_EQ(m.value, 7);
    EXPECT_EQ(e.findComponent<Marker>(), nullptr) << "finds skip objects that are on their way out";
    e.runFrame();
    EXPECT_FALSE(e.isAlive(handle));
}

TEST(Destroy, AskedAgainEveryFrameStillGoesAtTheFirstDeadline) {
    // The coins-spent marker asks for its own removal 5 s later every frame.
    Engine e;
    struct Nagger : Component {
        void onFrame() override { engine().destroy(gameObject(), 5.f); }
    };
    GameObject& obj = e.createObject();
    obj.addComponent<Nagger>();
    // 5 s at 60 fps are 300 frames after the request in frame 1, hence 301. If each new request
    // replaced the last, the deadline would keep moving and 400 frames would end with 0.
    EXPECT_EQ(frameOfRemoval(e, obj.handle(), 400), 301);
}

TEST(Destroy, SpawnAndDestroyInTheSameFrame) {
    EventLog log;
    Engine e;
    ObjectHandle spawned;
    struct Spawner : Component {
        EventLog* log;
        ObjectHandle* out;
        bool done = false;
        void onFrame() override {
            if (done) return;
            done = true;
            GameObject& n = engine().createObject("n");
            n.addComponent<Recorder>(*log, "n");
            *out = n.handle();
            engine().destroy(n);
        }
    };
    auto& s = e.createObject().addComponent<Spawner>();
    s.log = &log;
    s.out = &spawned;
    e.runFrame();
    EXPECT_FALSE(e.isAlive(spawned));
    runFrames(e, 2);
    EXPECT_EQ(log.lines, std::vector<std::string>{"n.create"}) << "never started, never framed";
}

TEST(Destroy, WeakReferencesReadAsGoneAndSlotsAreNotConfused) {
    Engine e;
    GameObject& a = e.createObject("a");
    Ref<Marker> ref(&a.addComponent<Marker>());
    Ref<GameObject> objRef(&a);
    const ObjectHandle old = a.handle();
    e.destroy(a);
    e.runFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(objRef);
    // The freed slot is reused by the next object, under a new generation.
    GameObject& b = e.createObject("b");
    EXPECT_EQ(b.handle().index, old.index);
    EXPECT_NE(b.handle(), old);
    // The old index now leads to b's slot; the generation is what makes the lookup return null
    // instead of b.
    EXPECT_EQ(e.get(old), nullptr);
    EXPECT_FALSE(ref);
}

TEST(Destroy, InsideATriggerCallbackTheOtherSideStillHearsAndBothGoAtTheEnd) {
    EventLog log;
    Engine e;
    // Both objects stay where they were created and so overlap; gravity would pull the player,
    // which has a Rigidbody, away.
    e.physics().setGravity({0, 0});
    GameObject& zombie = e.createObject("zombie");
    const ObjectHandle zombieHandle = zombie.handle(); // the object itself is freed by the end
    zombie.addComponent<CircleCollider>().setTrigger(true);
    auto& zr = zombie.addComponent<Recorder>(log, "zombie");
    zr.onTriggerHook = [&](Recorder& self, Collider& other) {
        self.engine().destroy(self.gameObject());
        self.engine().destroy(self.gameObject()); // twice is harmless
        other.gameObject().setName("hit");
    };
    GameObject& player = e.createObject("player");
    player.addComponent<Rigidbody>();
    player.addComponent<BoxCollider>();
    player.addComponent<Recorder>(log, "player");
    runFrames(e, 3);
    // The line says player, not hit, so the name is logged before the hook changes it. There is
    // one line a side in three frames because the zombie is gone after the first contact.
    EXPECT_EQ(linesStartingWith(log, "zombie.trigger"), std::vector<std::string>{"zombie.trigger:player"});
    EXPECT_EQ(linesStartingWith(log, "player.trigger"), std::vector<std::string>{"player.trigger:zombie"});
    EXPECT_FALSE(e.isAlive(zombieHandle));
    EXPECT_EQ(player.name(), "hit");
    EXPECT_EQ(e.physics().bodyCount(), 1u) << "the zombie's body went with it";
}

namespace {

// Notes what its object looks like when its removal hook runs, and starts a
// routine there, which must end with the object.
struct Leaver : Component {
    EventLog* log = nullptr;
    std::string label;
    void onRemove() override {
        log->add(label + ".remove components=" + std::to_string(gameObject().components().size()) +
                 " children=" + std::to_string(gameObject().children().size()));
        // The log and label are passed as arguments, not captured: the lambda is a temporary that
        // is gone after this statement, while a coroutine keeps its parameters. The routine runs
        // to its first co_await at once, so its first line is logged and "resumed" must never be.
        gameObject().startRoutine([](EventLog& l, std::string name) -> Routine {
            l.add(name + ".routine");
            co_await nextFrame();
            l.add(name + ".routine resumed");
        }(*log, label));
    }
};

} // namespace

// Every way out runs the removal hook once per component, children first,
// while each object still has all its components, whether or not it started.
struct WayOut {
    const char* name;
    std::function<void(std::unique_ptr<Engine>&, GameObject& parent)> leave;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const WayOut& w, std::ostream* out) { *out << w.name; }

class RemovalHook : public ::testing::TestWithParam<WayOut> {};

TEST_P(RemovalHook, RunsOnceChildrenFirstWithTheObjectWhole) {
    EventLog log;
    // Held by pointer so that a row can end the engine itself; leave() gets the pointer by
    // reference and may set it to null.
    auto e = std::make_unique<Engine>();
    e->addScreen("next", {});
    GameObject& parent = e->createObject("parent");
    GameObject& child = e->createObject("child");
    child.setParent(&parent);
    for (GameObject* o : {&parent, &child}) {
        auto& leaver = o->addComponent<Leaver>();
        leaver.log = &log;
        leaver.label = o->name();
        o->addComponent<Marker>();
    }
    GetParam().leave(e, parent);
    // Both components are still there in each hook, but the parent counts 0 children because the
    // child has already left its list. The log is compared whole, so a second run of a hook or a
    // resumed routine fails too.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"child.remove components=2 children=0", "child.routine",
                                                   "parent.remove components=2 children=0", "parent.routine"}));
    if (e) {
        EXPECT_EQ(e->objectCount(), 0u);
        EXPECT_EQ(e->runningRoutines(), 0u) << "the routines started there ended with their objects";
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, RemovalHook,
                         ::testing::Values(WayOut{"DestroyBeforeAnyFrame",
                                                  [](auto& e, GameObject& parent) {
                                                      e->destroy(parent);
                                                      e->runFrame();
                                                  }},
                                           WayOut{"ScreenLoad",
                                                  [](auto& e, GameObject&) {
                                                      // This first frame lets the objects start; the other
                                                      // two rows remove objects that have not been through
                                                      // a frame.
                                                      e->runFrame();
                                                      e->loadScreen("next");
                                                      e->runFrame();
                                                  }},
                                           WayOut{"EngineEnd", [](auto& e, GameObject&) { e.reset(); }}),
                         [](const auto& info) { return std::string(info.param.name); });
