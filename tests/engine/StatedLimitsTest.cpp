#include "CheckTestSupport.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace engine;
using namespace testsupport;

namespace {

// Two engines side by side; the first object of each has the same handle, so
// a handle taken to the wrong engine names an innocent object there.
struct Stage {
    std::unique_ptr<Engine> home = std::make_unique<Engine>();
    Engine away;
    EventLog log;
    GameObject* foreign = nullptr; // away's first object
    ObjectHandle bystander;        // home's first object
    GameObject* target = nullptr;  // whatever the row breaks the limit on
    GameObject* parent = nullptr;
    // The removal hooks below break their limit only in the row's breakIt,
    // which a death test runs in a child process: the test's own process
    // must tear its engines down cleanly.
    bool armed = false;
    bool ran = false;              // a refused routine's first step
    bool asked = false;            // a removal hook made its find
    bool found = false;            // and found something

    Stage() {
        foreign = &away.createObject("away");
        bystander = home->createObject("home").handle();
    }
};

Routine markRun(bool& ran) {
    ran = true;
    co_await nextFrame();
    co_await nextFrame();
}

struct Marker : Component {};

// Finds from its removal hook, as a careless game component might.
struct TeardownFinder : Component {
    Stage* stage = nullptr;
    bool byTag = false;
    void onRemove() override {
        if (!stage->armed) return;
        stage->asked = true;
        stage->found = byTag ? engine().findWithTag("marked") != nullptr : engine().findComponent<Marker>() != nullptr;
    }
};

// Starts a routine on a child of its object from the removal hook, when the
// child has already been taken apart.
struct ChildRoutineStarter : Component {
    Stage* stage = nullptr;
    void onRemove() override {
        if (stage->armed) stage->target->startRoutine(markRun(stage->ran));
    }
};

struct StrayEndBuild : Component {
    void onCreate() override { engine().endBuild(); }
};

void addTeardownFinder(Stage& s, bool byTag) {
    GameObject& marked = s.home->createObject("marked");
    marked.setTag("marked");
    marked.addComponent<Marker>();
    auto& finder = s.home->createObject("finder").addComponent<TeardownFinder>();
    finder.stage = &s;
    finder.byTag = byTag;
}

} // namespace

// Each row breaks one limit an engine header states. The check build must stop
// there, naming the limit; Release returns at once and the row says what the
// game is left with.
struct LimitCase {
    const char* name;
    const char* message;
    std::function<void(Stage&)> prepare;
    std::function<void(Stage&)> breakIt;
    std::function<void(Stage&)> releaseLeaves;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class StatedLimitsDeathTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StatedLimitsDeathTest, StopTheCheckBuildAndReturnInRelease) {
    const LimitCase& c = GetParam();
    Stage s;
    ASSERT_EQ(s.foreign->handle(), s.bystander);
    if (c.prepare) c.prepare(s);
    if (refusedInRelease([&] { c.breakIt(s); }, c.message)) c.releaseLeaves(s);
}

namespace {

void foreignObjectUntouched(Stage& s) {
    EXPECT_TRUE(s.home->isAlive(s.bystander)) << "the object with the same handle here stays";
    EXPECT_FALSE(s.foreign->isPendingDestroy());
    // Its own engine still removes it when asked, and when it was asked.
    const ObjectHandle foreign = s.foreign->handle();
    s.away.destroy(*s.foreign, 0.5f);
    runFrames(s.away, 29);
    EXPECT_TRUE(s.away.isAlive(foreign));
    runFrames(s.away, 2);
    EXPECT_FALSE(s.away.isAlive(foreign));
}

const LimitCase kLimits[] = {
    {"DestroyOfAnotherEnginesObject", "destroy of an object of another engine", nullptr,
     [](Stage& s) {
         s.home->destroy(*s.foreign);
         s.home->runFrame();
     },
     foreignObjectUntouched},
    {"DelayedDestroyOfAnotherEnginesObject", "destroy of an object of another engine", nullptr,
     [](Stage& s) {
         s.home->destroy(*s.foreign, 0.f);
         s.home->runFrame();
     },
     foreignObjectUntouched},
    {"ComponentFindDuringTeardown", "a find while the engine is being torn down",
     [](Stage& s) { addTeardownFinder(s, false); }, [](Stage& s) {
         s.armed = true;
         s.home.reset();
     },
     [](Stage& s) {
         EXPECT_TRUE(s.asked);
         EXPECT_FALSE(s.found);
     }},
    {"TagFindDuringTeardown", "a find while the engine is being torn down",
     [](Stage& s) { addTeardownFinder(s, true); }, [](Stage& s) {
         s.armed = true;
         s.home.reset();
     },
     [](Stage& s) {
         EXPECT_TRUE(s.asked);
         EXPECT_FALSE(s.found);
     }},
    {"EndBuildWithNoBuildOpen", "endBuild with no build open", nullptr, [](Stage& s) { s.home->endBuild(); },
     [](Stage& s) {
         // The next build still holds its onCreate back until it closes.
         EXPECT_FALSE(s.home->building());
         s.home->beginBuild();
         s.home->createObject().addComponent<Recorder>(s.log, "r");
         EXPECT_TRUE(s.log.lines.empty());
         s.home->endBuild();
         EXPECT_EQ(s.log.lines, std::vector<std::string>{"r.create"});
     }},
    // It used to start the list of onCreate calls over, and so itself again.
    {"EndBuildFromAnOnCreate", "endBuild with no build open", nullptr,
     [](Stage& s) {
         s.home->spawn(makeTemplate("stray",
                                    [&](GameObject& o) {
                                        o.addComponent<Recorder>(s.log, "first");
                                        o.addComponent<StrayEndBuild>();
                                        o.addComponent<Recorder>(s.log, "last");
                                    }),
                       {});
     },
     [](Stage& s) {
         EXPECT_EQ(s.log.lines, (std::vector<std::string>{"first.create", "last.create"}));
         EXPECT_FALSE(s.home->building());
     }},
    {"FrameWhileABuildIsOpen", "a frame run while a build is open",
     [](Stage& s) {
         s.home->beginBuild();
         s.home->createObject().addComponent<Recorder>(s.log, "r");
     },
     [](Stage& s) { s.home->runFrame(); },
     [](Stage& s) {
         EXPECT_EQ(s.home->frameIndex(), 1u) << "the frame runs as it always did";
         s.home->endBuild();
         EXPECT_EQ(linesStartingWith(s.log, "r.create").size(), 1u);
     }},
    {"RoutineOnAnObjectBeingRemoved", "a routine started on an object that is being removed",
     [](Stage& s) {
         s.parent = &s.home->createObject("parent");
         s.target = &s.home->createObject("child");
         s.target->setParent(s.parent);
         s.parent->addComponent<ChildRoutineStarter>().stage = &s;
     },
     [](Stage& s) {
         s.armed = true;
         s.home->destroy(*s.parent);
         runFrames(*s.home, 4);
     },
     [](Stage& s) {
         EXPECT_FALSE(s.ran) << "the refused routine never runs";
         EXPECT_EQ(s.home->runningRoutines(), 0u);
     }},
    {"RoutineOnAnotherEnginesObject", "a routine started on an object of another engine", nullptr,
     [](Stage& s) { s.home->startRoutine(*s.foreign, markRun(s.ran)); },
     [](Stage& s) {
         EXPECT_FALSE(s.ran);
         EXPECT_EQ(s.home->runningRoutines(), 0u);
         EXPECT_EQ(s.foreign->runningRoutines(), 0u);
     }},
    {"ParentUnderAnotherEnginesObject", "an object parented under an object of another engine", nullptr,
     [](Stage& s) { s.home->get(s.bystander)->setParent(s.foreign); },
     [](Stage& s) {
         EXPECT_EQ(s.home->get(s.bystander)->parent(), nullptr);
         EXPECT_TRUE(s.foreign->children().empty());
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, StatedLimitsDeathTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });
