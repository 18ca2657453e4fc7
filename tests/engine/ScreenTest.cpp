/*
 * Exercises how the engine builds, switches and reloads screens, and which objects outlive a
 * switch. Every test makes a ThreeScreens, which registers three builder callbacks, then starts
 * one screen and asks for others. startScreen builds at once, while loadScreen only records a
 * request that is carried out when the running frame ends, so a runFrame must come between a
 * request and its checks. Results are read from the build counters, the object names in order and
 * the event log.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

struct Tagged : Component {};

// Three screens, each making one object named after it; the first also makes
// a keeper that survives loads.
struct ThreeScreens {
    // Declared before the engine so that it is destroyed after it: the recorders living in the
    // engine write to this log.
    EventLog log;
    Engine e;
    ObjectHandle keeper;
    int builds[3] = {0, 0, 0};
    ThreeScreens() {
        for (int i = 0; i < 3; ++i) {
            const std::string name = i == 0 ? "title" : i == 1 ? "1) SelectQuestions" : "2) Scene1";
            // The callback keeps this, so a ThreeScreens must stay where it was constructed. The
            // index and name are copied because the loop's own variables are gone when a screen is
            // built.
            e.addScreen(name, [this, i, name](Engine& eng) {
                ++builds[i];
                eng.createObject(name).addComponent<Recorder>(log, name);
                // The handle starts out naming nothing, so the first build makes the keeper. Later
                // builds find it alive and make no second one.
                if (i == 0 && !eng.isAlive(keeper)) {
                    GameObject& k = eng.createObject("keeper");
                    k.addComponent<Tagged>();
                    eng.keepAcrossLoads(k);
                    keeper = k.handle();
                }
            });
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (GameObject* o : e.objectsInOrder()) out.push_back(o->name());
        return out;
    }
};

} // namespace

TEST(Screens, BuildOrderNamesAndPositions) {
    ThreeScreens s;
    EXPECT_EQ(s.e.screenCount(), 3u);
    EXPECT_EQ(s.e.screenPosition("1) SelectQuestions"), 1u);
    EXPECT_EQ(s.e.screenPosition("2) Scene1"), 2u);
    EXPECT_FALSE(s.e.screenPosition("nowhere"));
}

TEST(Screens, LoadTakesEffectAtTheEndOfTheFrameAndKeepsKeptObjects) {
    ThreeScreens s;
    s.e.startScreen(0);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"title", "keeper"}));
    s.e.loadScreen("2) Scene1");
    EXPECT_EQ(s.e.currentScreen(), 0u) << "not before the frame ends";
    EXPECT_EQ(s.names(), (std::vector<std::string>{"title", "keeper"}));
    s.e.runFrame();
    EXPECT_EQ(s.e.currentScreen(), 2u);
    // The title object went with its screen; the keeper is older than the newly built object and
    // so comes first.
    EXPECT_EQ(s.names(), (std::vector<std::string>{"keeper", "2) Scene1"}));
    EXPECT_TRUE(s.e.isAlive(s.keeper));
    EXPECT_NE(s.e.findComponent<Tagged>(), nullptr) << "finds see kept objects";
    // Back by position: the screen is built anew, the keeper stays single.
    s.e.loadScreen(std::size_t{0});
    s.e.runFrame();
    EXPECT_EQ(s.names(), (std::vector<std::string>{"keeper", "title"}));
    EXPECT_EQ(s.builds[0], 2);
}

TEST(Screens, TheLastRequestOfAFrameWins) {
    ThreeScreens s;
    s.e.startScreen(0);
    s.e.loadScreen(std::size_t{1});
    s.e.loadScreen("2) Scene1");
    s.e.runFrame();
    EXPECT_EQ(s.e.currentScreen(), 2u);
    EXPECT_EQ(s.builds[1], 0) << "the first request never builds";
    EXPECT_EQ(s.builds[2], 1);
}

TEST(Screens, ReloadingTheSameScreenStartsItAfresh) {
    ThreeScreens s;
    s.e.startScreen(2);
    s.e.runFrame();
    // Drops the first build's start line, so that the count below sees the reloaded object alone.
    s.log.clear();
    s.e.loadScreen("2) Scene1");
    s.e.runFrame();
    // The previous frame ends with the rebuild, so the new object needs this one to get its start
    // call.
    s.e.runFrame();
    EXPECT_EQ(s.builds[2], 2);
    EXPECT_EQ(linesStartingWith(s.log, "2) Scene1.start").size(), 1u);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"2) Scene1"}));
}

TEST(Screens, UnknownScreensAreLoggedAndIgnored) {
    ThreeScreens s;
    std::vector<std::string> errors;
    // Installed before the bad requests so that both messages are caught. Each view is copied into
    // a string, as its text need not outlive the call.
    s.e.log().setSink([&](LogLevel, std::string_view m) { errors.emplace_back(m); });
    s.e.startScreen(1);
    s.e.loadScreen("Nowhere");
    s.e.loadScreen(std::size_t{7});
    s.e.runFrame();
    EXPECT_EQ(s.e.currentScreen(), 1u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

TEST(Screens, ObjectsAskedToGoDuringALoadFrameDoNotComeBack) {
    ThreeScreens s;
    s.e.startScreen(0);
    GameObject& keeper = *s.e.get(s.keeper);
    // Being kept across loads protects an object from the screen change, not from an explicit
    // destroy made in the same frame.
    s.e.destroy(keeper, 0.f);
    s.e.loadScreen(std::size_t{1});
    s.e.runFrame();
    EXPECT_FALSE(s.e.isAlive(s.keeper));
}
