#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/RotateY.h"
#include "game/actors/repeatingBackGround.h"
#include "game/layouts/GameActors.h"
#include "game/layouts/LayoutKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct TurnCase {
    const char* name;
    int fps;
    float seconds;
    Vec3 start;
    float endY;
};

class RotateYTurns : public ::testing::TestWithParam<TurnCase> {};

} // namespace

// One degree a second whatever the frame rate, about y only; a full turn
// wraps round.
TEST_P(RotateYTurns, OneDegreeASecond) {
    const TurnCase& c = GetParam();
    Engine e;
    e.setClock(std::make_unique<SimulatedClock>(c.fps));
    GameObject& sun = e.createObject("sun");
    sun.setEulerAngles(c.start);
    sun.addComponent<game::RotateY>();
    for (int i = 0; i < int(c.seconds * float(c.fps)); ++i) e.runFrame();
    const Vec3 end = sun.eulerAngles();
    EXPECT_NEAR(end.y, c.endY, 1e-3);
    EXPECT_FLOAT_EQ(end.x, c.start.x);
    EXPECT_FLOAT_EQ(end.z, c.start.z);
}

INSTANTIATE_TEST_SUITE_P(Decorations, RotateYTurns,
                         ::testing::Values(TurnCase{"At30Fps", 30, 1, {0, 0, 0}, 1},
                                           TurnCase{"At60Fps", 60, 1, {0, 0, 0}, 1},
                                           TurnCase{"At60FpsFor10s", 60, 10, {0, 0, 0}, 10},
                                           TurnCase{"KeepsXAndZ", 30, 2, {10, 20, 30}, 22},
                                           TurnCase{"PastAFullTurn", 60, 1, {0, 359.5f, 0}, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct ScrollCase {
    const char* name;
    Vec3 start;       // local position
    float parentX;    // the piece's parent stands here; NaN: no parent
    float turnZ;      // the piece's own rotation about z
    float scale;
    float speed;
    int frames;
    Vec3 expectedWorld;
};

class BackgroundPiece : public ::testing::TestWithParam<ScrollCase> {};

} // namespace

// Frames of 1/60 s: at 0.3 units a second a piece travels 0.005 a frame.
TEST_P(BackgroundPiece, ScrollsAlongItsOwnLeftAndJumpsOnceBelowTheLine) {
    const ScrollCase& c = GetParam();
    Engine e;
    GameObject& piece = e.createObject("piece");
    if (!std::isnan(c.parentX)) {
        GameObject& row = e.createObject("row");
        row.setPosition({c.parentX, 0, 0});
        piece.setParent(&row, false);
    }
    piece.setLocalPosition(c.start);
    piece.setLocalEulerAngles({0, 0, c.turnZ});
    piece.setLocalScale({c.scale, c.scale, 1});
    auto& scroll = piece.addComponent<game::repeatingBackGround>();
    EXPECT_FLOAT_EQ(scroll.objectSpeed, 0.3f);
    EXPECT_FLOAT_EQ(scroll.resetPosition, -35.f);
    scroll.objectSpeed = c.speed;
    for (int i = 0; i < c.frames; ++i) e.runFrame();
    const Vec3 p = piece.position();
    EXPECT_NEAR(p.x, c.expectedWorld.x, 1e-4);
    EXPECT_NEAR(p.y, c.expectedWorld.y, 1e-4);
    EXPECT_EQ(p.z, c.expectedWorld.z);
}

constexpr float kNoParent = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Decorations, BackgroundPiece,
    ::testing::Values(
        // 60 frames of 0.005: 0.3 units in a second, the scale not counted.
        ScrollCase{"MovesLeft", {0, 1, 2}, kNoParent, 0, 1, 0.3f, 60, {-0.3f, 1, 2}},
        ScrollCase{"ScaleDoesNotCount", {0, 1, 2}, kNoParent, 0, 3, 0.3f, 60, {-0.3f, 1, 2}},
        // Turned a quarter to the left, its own left points down.
        ScrollCase{"TurnedMovesAlongItsOwnLeft", {0, 1, 0}, kNoParent, 90, 1, 0.3f, 60, {0, 0.7f, 0}},
        ScrollCase{"ExactlyOnTheLineStays", {-35, 1, 2}, kNoParent, 0, 1, 0, 5, {-35, 1, 2}},
        ScrollCase{"BelowTheLineJumpsAndLosesZ", {-35.001f, 1, 2}, kNoParent, 0, 1, 0, 1, {43, 1, 0}},
        ScrollCase{"CrossingTheLineJumpsInThatFrame", {-34.999f, 1, 2}, kNoParent, 0, 1, 0.3f, 1, {43, 1, 0}},
        // The line is in the parent's space, the landing place in the world's.
        ScrollCase{"LineIsLocalLandingIsWorld", {-34.999f, 1, 0}, 10, 0, 1, 0.3f, 1, {43, 1, 0}},
        ScrollCase{"LocalLineNotYetCrossed", {-30, 1, 0}, 10, 0, 1, 0, 1, {-20, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The game screen's scenery alone, with the camera it is seen through.
struct Scenery {
    Engine engine;
    Scenery() {
        engine.beginBuild();
        game::LayoutKit kit(engine);
        kit.camera();
        game::buildScenery(kit);
        engine.endBuild();
    }
    std::vector<GameObject*> row(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.objectsInOrder())
            if (o->name().rfind(name, 0) == 0 && o->getComponent<game::repeatingBackGround>()) out.push_back(o);
        return out;
    }
};

float drawnWidth(const GameObject& piece) {
    return piece.getComponent<SpriteRenderer>()->sprite->size.x * piece.lossyScale().x;
}

} // namespace

// An hour of scrolling at 60 frames a second: in every frame each row covers
// the whole visible width and neighbouring pieces overlap by at least a
// pixel, though every jump lands a piece up to a frame's travel off its place.
TEST(Decorations, SceneryRowsScrollForAnHourWithoutASeam) {
    constexpr float kPixel = 10.f / 720.f;
    constexpr float kVisibleHalfWidth = 5.f * 1280.f / 720.f;
    Scenery s;
    struct Row {
        std::vector<GameObject*> pieces;
        float width;
        float smallestOverlap = 1e9f;
        int jumps = 0;
        std::vector<float> lastX;
    };
    std::vector<Row> rows;
    for (const char* name : {"Hills", "Clouds"}) {
        Row r;
        r.pieces = s.row(name);
        ASSERT_EQ(r.pieces.size(), 6u) << name;
        r.width = drawnWidth(*r.pieces.front());
        for (GameObject* p : r.pieces) r.lastX.push_back(p->position().x);
        rows.push_back(std::move(r));
    }
    std::vector<float> xs;
    for (int frame = 0; frame < 60 * 3600; ++frame) {
        s.engine.runFrame();
        for (Row& r : rows) {
            xs.clear();
            for (std::size_t i = 0; i < r.pieces.size(); ++i) {
                const float x = r.pieces[i]->position().x;
                if (x > r.lastX[i]) ++r.jumps;
                r.lastX[i] = x;
                xs.push_back(x);
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 0; i + 1 < xs.size(); ++i)
                r.smallestOverlap = std::min(r.smallestOverlap, r.width - (xs[i + 1] - xs[i]));
            ASSERT_LE(xs.front() - r.width / 2, -kVisibleHalfWidth) << "frame " << frame;
            ASSERT_GE(xs.back() + r.width / 2, kVisibleHalfWidth) << "frame " << frame;
        }
    }
    for (const Row& r : rows) {
        EXPECT_GE(r.smallestOverlap, kPixel) << r.pieces.front()->name();
        // 0.3 units a second for an hour is 1080 units, 13.8 laps of 78.
        EXPECT_GE(r.jumps, 6 * 13) << r.pieces.front()->name();
        RecordProperty(r.pieces.front()->name() + "SmallestOverlap", std::to_string(r.smallestOverlap));
    }
}

// The sun turns; the ground and its collider stay where they are.
TEST(Decorations, TheSunTurnsAndTheGroundStaysPut) {
    Scenery s;
    GameObject* sun = nullptr;
    GameObject* ground = nullptr;
    std::vector<GameObject*> tiles;
    for (GameObject* o : s.engine.objectsInOrder()) {
        if (o->name() == "Sun") sun = o;
        if (o->name() == "Ground") ground = o;
        if (o->name().rfind("GroundTile", 0) == 0) tiles.push_back(o);
    }
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(ground, nullptr);
    ASSERT_FALSE(tiles.empty());
    EXPECT_NE(sun->getComponent<game::RotateY>(), nullptr);
    const Vec3 groundAt = ground->position(), tileAt = tiles.front()->position();
    for (int i = 0; i < 600; ++i) s.engine.runFrame();
    EXPECT_NEAR(sun->eulerAngles().y, 10.f, 1e-3);
    EXPECT_EQ(ground->position(), groundAt);
    EXPECT_EQ(tiles.front()->position(), tileAt);
}
