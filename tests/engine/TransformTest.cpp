/*
 * Checks the arithmetic and the rules of the object hierarchy: world poses derived from parents,
 * reparenting, lookup by name, Euler angles and active state. The tests build small trees of
 * GameObjects in an Engine and read results straight after each change, without running a frame,
 * so world values must be current at once. Expected positions come from scaling the local offset,
 * rotating it, then adding the parent's position. The last test tries to form loops and checks
 * that the tree is unchanged.
 */
#include "CheckTestSupport.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Compares each component by absolute difference, since rotations go through sines and cosines and
// do not come back exact.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, ChildFollowsParentPositionRotationAndScale) {
    Engine e;
    GameObject& parent = e.createObject("parent");
    GameObject& child = e.createObject("child");
    child.setParent(&parent, false);
    child.setLocalPosition({1, 0, 0});
    parent.setPosition({10, 5, 0});
    expectNear(child.position(), {11, 5, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    // A quarter turn about z takes the local offset (1, 0) to (0, 1), and adding (10, 5) gives
    // (10, 6). The doubled scale below stretches that offset to (0, 2), hence (10, 7).
    expectNear(child.position(), {10, 6, 0});
    parent.setLocalScale({2, 2, 2});
    expectNear(child.position(), {10, 7, 0});
    expectNear(child.lossyScale(), {2, 2, 2});
    expectNear(child.eulerAngles(), {0, 0, 90});
    // Setting a world position on a child works through the parent.
    child.setPosition({10, 5, 0});
    expectNear(child.localPosition(), {0, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    Engine e;
    GameObject& point = e.createObject("point");
    point.setPosition({3, 4, 0});
    point.setLocalScale({2, 2, 2});
    GameObject& marker = e.createObject("marker");
    marker.setPosition({5, 5, 0});
    marker.setParent(&point); // keeps its world position
    expectNear(marker.position(), {5, 5, 0});
    // The world offset (5, 5) - (3, 4) = (2, 1) is divided by the parent's scale of 2. The local
    // scale likewise becomes 0.5, which keeps the world scale at 1 until it is set by hand below.
    expectNear(marker.localPosition(), {1, 0.5f, 0});
    expectNear(marker.lossyScale(), {1, 1, 1});
    marker.setLocalScale({1, 1, 1});
    expectNear(marker.lossyScale(), {2, 2, 2});

    GameObject& other = e.createObject("other");
    other.setLocalPosition({1, 1, 0});
    other.setParent(&point, false);
    // With false the local position is kept and the world one moves: (3, 4) + 2 * (1, 1) = (5, 6).
    expectNear(other.position(), {5, 6, 0});
}

TEST(Transform, FindChildLooksAtDirectChildrenByExactName) {
    Engine e;
    GameObject& box = e.createObject("AnswerBox_1");
    for (const char* n : {"one", "two", "three"}) e.createObject(n).setParent(&box, false);
    GameObject& grandchild = e.createObject("deep");
    grandchild.setParent(box.findChild("two"), false);
    ASSERT_NE(box.findChild("three"), nullptr);
    EXPECT_EQ(box.findChild("three")->name(), "three");
    EXPECT_EQ(box.findChild("One"), nullptr);
    EXPECT_EQ(box.findChild("deep"), nullptr);
}

TEST(Transform, EulerAnglesReadBackAsSetAndTurnAboutY) {
    Engine e;
    GameObject& deco = e.createObject();
    deco.setEulerAngles({0, 30, 0});
    // Reads, adds and writes back as a game's turning code would, so an error in the conversion
    // would build up over the ten steps from 30 to 40 degrees.
    for (int i = 0; i < 10; ++i) {
        Vec3 r = deco.eulerAngles();
        r.y += 1;
        deco.setEulerAngles(r);
    }
    expectNear(deco.eulerAngles(), {0, 40, 0});
    // Turned 180 degrees about y, the object's own left is world +x.
    deco.setEulerAngles({0, 180, 0});
    deco.translateSelf({-1, 0, 0});
    expectNear(deco.position(), {1, 0, 0});
    // Turned 90 degrees about z, its own x axis is world y.
    GameObject& piece = e.createObject();
    piece.setEulerAngles({0, 0, 90});
    expectNear(piece.right(), {0, 1, 0});
}

TEST(Transform, EulerDecompositionRoundTrips) {
    for (Vec3 d : {Vec3{10, 20, 30}, Vec3{0, 270, 45}, Vec3{350, 5, 180}, Vec3{30, 0, 300}}) {
        const Vec3 back = eulerFromRotation(rotationFromEuler(d));
        // Compares the rotations and not the angles, because different angle triples can describe
        // the same rotation and the decomposition may return another one than it was given.
        const Mat3 a = rotationFromEuler(d), b = rotationFromEuler(back);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-4f);
    }
}

TEST(Transform, ActiveStateFollowsTheHierarchy) {
    Engine e;
    GameObject& panel = e.createObject("panel");
    GameObject& row = e.createObject("row");
    row.setParent(&panel);
    panel.setActive(false);
    // The row's own flag is untouched by its parent; only the combined state changes, which is why
    // showing the panel again brings the row back.
    EXPECT_TRUE(row.activeSelf());
    EXPECT_FALSE(row.activeInHierarchy());
    panel.setActive(true);
    EXPECT_TRUE(row.activeInHierarchy());
    GameObject& hidden = e.createObject("hidden");
    hidden.setActive(false);
    // Moving under an inactive parent must change the combined state too, though nobody called
    // setActive on the row.
    row.setParent(&hidden);
    EXPECT_FALSE(row.activeInHierarchy());
}

// Parenting into a loop is a caller's mistake: the check build stops on it;
// Release refuses it and leaves the hierarchy as it was.
TEST(TransformDeathTest, ParentingUnderItselfOrItsOwnChildIsRefused) {
    Engine e;
    GameObject& a = e.createObject("a");
    GameObject& b = e.createObject("b");
    GameObject& c = e.createObject("c");
    b.setParent(&a);
    c.setParent(&b);
    // Covers the object itself, its child and its grandchild, so the check has to walk the whole
    // chain of parents and not just one level.
    for (GameObject* under : {&a, &b, &c}) {
        SCOPED_TRACE(under->name());
        if (testsupport::refusedInRelease([&] { a.setParent(under); }, "an object parented under itself or under its own child")) {
            EXPECT_EQ(a.parent(), nullptr);
            EXPECT_EQ(b.parent(), &a);
            EXPECT_EQ(c.parent(), &b);
            // The chain is still a, b, c: the first two have one child each and the last has none.
            // A refused call must not leave a stray entry in the new parent's list.
            EXPECT_EQ(under->children().size(), under == &c ? 0u : 1u);
        }
    }
}
