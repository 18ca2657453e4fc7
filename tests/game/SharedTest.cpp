/*
 * Checks the small pieces the game shares: the conversion that drops z, the Singleton component
 * and the GameState. Both of the latter belong to one Engine, so the tests build engines of their
 * own and compare across them. They differ at a screen load: the singleton goes with its screen,
 * while the state stays.
 */
#include "game/shared/GameState.h"
#include "game/shared/Singleton.h"
#include "game/shared/toVector2.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Jukebox : public game::Singleton<Jukebox> {};

// A derived component may take over the creation step and still keep the rule.
class CountedBox : public game::Singleton<CountedBox> {
public:
    // Static, so it counts across engines and tests; a test that reads it sets it to zero first.
    static inline int creations = 0;
    void onCreate() override {
        ++creations;
        // The base's step is still called because it upholds the one-instance rule. Counting comes
        // first and includes a copy that is about to be removed.
        Singleton::onCreate();
    }
};

} // namespace

TEST(ToVector2, DropsZ) {
    const Vec2 v = game::toVector2::toTheVector2({1, 2, 3});
    EXPECT_EQ(v, (Vec2{1, 2}));
    EXPECT_EQ(game::toVector2::toTheVector2({-0.5f, 0, 9}), (Vec2{-0.5f, 0}));
}

TEST(Singleton, InstanceMakesOneObjectNamedAfterTheClassAndKeepsIt) {
    Engine e;
    // Looking for the component does not create it; Instance does.
    EXPECT_EQ(e.findComponent<Jukebox>(), nullptr);
    Jukebox& first = Jukebox::Instance(e);
    EXPECT_EQ(first.gameObject().name(), "Jukebox");
    EXPECT_EQ(&Jukebox::Instance(e), &first);
    EXPECT_EQ(e.objectCount(), 1u);
}

TEST(Singleton, InstanceFindsTheOneInTheScreen) {
    Engine e;
    auto& placed = e.createObject("placed").addComponent<Jukebox>();
    // Found by its type: the object is called "placed", not "Jukebox".
    EXPECT_EQ(&Jukebox::Instance(e), &placed);
}

TEST(Singleton, ALaterCopyRemovesItsWholeObject) {
    Engine e;
    auto& first = e.createObject("first").addComponent<Jukebox>();
    GameObject& copy = e.createObject("copy");
    GameObject& child = e.createObject("child");
    child.setParent(&copy);
    // Handles are taken beforehand because they can still be asked about once the objects are
    // gone, when the references no longer may be used.
    const ObjectHandle copyHandle = copy.handle(), childHandle = child.handle();
    // Added last, when the child already hangs on the object, so the removal has to take the child
    // along.
    copy.addComponent<Jukebox>();
    e.runFrame();
    EXPECT_FALSE(e.isAlive(copyHandle));
    EXPECT_FALSE(e.isAlive(childHandle));
    EXPECT_EQ(&Jukebox::Instance(e), &first);
}

TEST(Singleton, AfterTheInstanceIsGoneANewOneIsFoundOrMade) {
    Engine e;
    auto& first = e.createObject("first").addComponent<Jukebox>();
    e.destroy(first.gameObject());
    e.runFrame();
    Jukebox& again = Jukebox::Instance(e);
    // The name shows it was newly made, as the destroyed one sat on "first".
    EXPECT_EQ(again.gameObject().name(), "Jukebox");
    EXPECT_NE(e.findComponent<Jukebox>(), nullptr);
}

TEST(Singleton, EachProgramHasItsOwn) {
    Engine a, b;
    EXPECT_NE(&Jukebox::Instance(a).engine(), &Jukebox::Instance(b).engine());
    CountedBox::creations = 0;
    CountedBox::Instance(a);
    a.createObject("copy").addComponent<CountedBox>();
    // Instance makes the first and the copy is the second: both run onCreate, although only one
    // survives the frame.
    EXPECT_EQ(CountedBox::creations, 2);
    a.runFrame();
    EXPECT_EQ(a.objectCount(), 2u) << "the Jukebox and the first CountedBox";
}

// Unlike the sound player, the base keeps nothing across a screen load: the
// next screen gets a fresh one.
TEST(Singleton, DoesNotOutliveAScreenLoad) {
    Engine e;
    e.addScreen("a", [](Engine&) {});
    e.addScreen("b", [](Engine&) {});
    e.startScreen(0);
    const ObjectHandle first = Jukebox::Instance(e).gameObject().handle();
    e.loadScreen(1);
    // The load is checked after a frame, and by handle, since a new object could reuse the old
    // one's address.
    e.runFrame();
    EXPECT_FALSE(e.isAlive(first));
    Jukebox& again = Jukebox::Instance(e);
    EXPECT_NE(again.gameObject().handle(), first);
    EXPECT_EQ(e.findComponent<Jukebox>(), &again);
}

TEST(GameState, IsPerProgramAndOutlivesScreenLoads) {
    Engine e;
    e.addScreen("a", [](Engine&) {});
    e.addScreen("b", [](Engine&) {});
    e.startScreen(0);
    auto& s = e.state<game::GameState>();
    EXPECT_TRUE(s.timeTables.empty());
    EXPECT_FALSE(s.newQuestion || s.zombieSpawned || s.updateCoinsBool || s.showAnAd);
    EXPECT_EQ(s.correctBoxPos, 0);
    s.timeTables = {3, 7};
    s.zombieSpawned = true;
    e.loadScreen("b");
    e.runFrame();
    // The same address as before the load: the state was kept, not rebuilt with equal values.
    EXPECT_EQ(&e.state<game::GameState>(), &s);
    EXPECT_EQ(e.state<game::GameState>().timeTables, (std::vector<int>{3, 7}));
    Engine other;
    // A second engine starts empty while the first still holds 3 and 7.
    EXPECT_TRUE(other.state<game::GameState>().timeTables.empty());
}
