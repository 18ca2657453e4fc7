#include "ActorTestSupport.h"
#include "ScreenControls.h"

#include "../quiz/QuizTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/CreateScreenColliders.h"
#include "game/actors/Explode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using game::CreateScreenColliders;

namespace {

struct Wall {
    const char* name;
    Vec3 position;
    Vec3 scale;
};

struct WallCase {
    const char* name;
    Vec2 screenPixels;
    float orthographicSize;
    Vec3 camera;
    float thickness;
    float z;
    std::vector<Wall> walls;
};

// A camera and the walls' object, as a screen sets them up.
struct WallSet {
    Engine engine;
    GameObject* walls = nullptr;
    CreateScreenColliders* component = nullptr;

    WallSet(Vec2 pixels, float size, Vec3 cameraAt, int layer = 0) {
        engine.setScreenSize(pixels);
        GameObject& cam = engine.createObject("Main Camera");
        cam.setPosition(cameraAt);
        cam.addComponent<Camera>().orthographicSize = size;
        walls = &engine.createObject("ScreenColliders");
        walls->setLayer(layer);
        component = &walls->addComponent<CreateScreenColliders>();
    }
    GameObject* wall(const std::string& name) const { return walls->findChild(name); }
};

class ScreenWalls : public ::testing::TestWithParam<WallCase> {};

} // namespace

// Each wall lies just beyond its edge, its inner face on the edge, as long as
// that edge and colThickness thick, wherever the camera stands.
TEST_P(ScreenWalls, LieJustBeyondTheEdges) {
    const WallCase& c = GetParam();
    WallSet s(c.screenPixels, c.orthographicSize, c.camera);
    EXPECT_FLOAT_EQ(s.component->colThickness, 2.f);
    EXPECT_FLOAT_EQ(s.component->zPosition, 0.f);
    s.component->colThickness = c.thickness;
    s.component->zPosition = c.z;
    EXPECT_TRUE(s.walls->children().empty()) << "nothing is built before the first frame";
    s.engine.runFrame();
    ASSERT_EQ(s.walls->children().size(), 4u);
    for (const Wall& w : c.walls) {
        GameObject* wall = s.wall(w.name);
        ASSERT_NE(wall, nullptr) << w.name;
        const Vec3 p = wall->position(), scale = wall->localScale();
        EXPECT_NEAR(p.x, w.position.x, 1e-4) << w.name;
        EXPECT_NEAR(p.y, w.position.y, 1e-4) << w.name;
        EXPECT_FLOAT_EQ(p.z, w.position.z) << w.name;
        EXPECT_NEAR(scale.x, w.scale.x, 1e-4) << w.name;
        EXPECT_NEAR(scale.y, w.scale.y, 1e-4) << w.name;
        EXPECT_NEAR(scale.z, w.scale.z, 1e-4) << w.name;
    }
}

// A visible area 16 wide and 10 high: 1600 x 1000 pixels, 5 units above and
// below the camera.
INSTANTIATE_TEST_SUITE_P(
    Walls, ScreenWalls,
    ::testing::Values(
        WallCase{"CameraAtTheOrigin", {1600, 1000}, 5, {0, 0, -10}, 2, 0,
                 {{"RightCollider", {9, 0, 0}, {2, 10, 2}},
                  {"LeftCollider", {-9, 0, 0}, {2, 10, 2}},
                  {"TopCollider", {0, 6, 0}, {16, 2, 2}},
                  {"BottomCollider", {0, -6, 0}, {16, 2, 2}}}},
        WallCase{"CameraAt3And1", {1600, 1000}, 5, {3, 1, -10}, 2, 0,
                 {{"RightCollider", {12, 1, 0}, {2, 10, 2}},
                  {"LeftCollider", {-6, 1, 0}, {2, 10, 2}},
                  {"TopCollider", {3, 7, 0}, {16, 2, 2}},
                  {"BottomCollider", {3, -5, 0}, {16, 2, 2}}}},
        // Half the thickness beyond each edge, at any thickness.
        WallCase{"ThinWalls", {1600, 1000}, 5, {0, 0, -10}, 0.5f, 0,
                 {{"RightCollider", {8.25f, 0, 0}, {0.5f, 10, 0.5f}},
                  {"LeftCollider", {-8.25f, 0, 0}, {0.5f, 10, 0.5f}},
                  {"TopCollider", {0, 5.25f, 0}, {16, 0.5f, 0.5f}},
                  {"BottomCollider", {0, -5.25f, 0}, {16, 0.5f, 0.5f}}}},
        WallCase{"ThickWallsAtADepth", {1600, 1000}, 5, {0, 0, -10}, 7, 3,
                 {{"RightCollider", {11.5f, 0, 3}, {7, 10, 7}},
                  {"LeftCollider", {-11.5f, 0, 3}, {7, 10, 7}},
                  {"TopCollider", {0, 8.5f, 3}, {16, 7, 7}},
                  {"BottomCollider", {0, -8.5f, 3}, {16, 7, 7}}}},
        // The game's window: 1280 x 720 seen 10 units high is 17.78 wide.
        WallCase{"TheGamesWindow", {1280, 720}, 5, {0, 0, -10}, 2, 0,
                 {{"RightCollider", {5.f * 1280 / 720 + 1, 0, 0}, {2, 10, 2}},
                  {"LeftCollider", {-5.f * 1280 / 720 - 1, 0, 0}, {2, 10, 2}},
                  {"TopCollider", {0, 6, 0}, {2 * 5.f * 1280 / 720, 2, 2}},
                  {"BottomCollider", {0, -6, 0}, {2 * 5.f * 1280 / 720, 2, 2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The walls are plain solid unit boxes (their extent is their scale), children
// of the component's object on its layer, and share the material if one is
// given; otherwise they keep the default one.
TEST(ScreenColliders, WallsAreSolidBoxesOnTheObjectsLayerWithTheSharedMaterial) {
    const auto material = std::make_shared<const PhysicsMaterial>(PhysicsMaterial{0.1f, 0.8f});
    for (const bool withMaterial : {false, true}) {
        WallSet s({1600, 1000}, 5, {0, 0, -10}, game::kWallLayer);
        if (withMaterial) s.component->physicsMaterial = material;
        s.engine.runFrame();
        for (const char* name : {"TopCollider", "BottomCollider", "RightCollider", "LeftCollider"}) {
            GameObject* wall = s.wall(name);
            ASSERT_NE(wall, nullptr) << name;
            EXPECT_EQ(wall->parent(), s.walls);
            EXPECT_EQ(wall->layer(), game::kWallLayer) << name;
            EXPECT_EQ(wall->components().size(), 1u) << name << ": a box and nothing to see";
            auto* box = wall->getComponent<BoxCollider>();
            ASSERT_NE(box, nullptr) << name;
            EXPECT_FALSE(box->isTrigger());
            EXPECT_EQ(box->size(), (Vec2{1, 1}));
            EXPECT_EQ(box->offset(), (Vec2{0, 0}));
            EXPECT_EQ(box->layer(), game::kWallLayer);
            EXPECT_EQ(box->sharedMaterial(), withMaterial ? material : nullptr) << name;
        }
    }
}

// The walls cover the edges' whole length and leave the four thickness by
// thickness squares beyond the corners open.
TEST(ScreenColliders, TheCornerSquaresStayOpen) {
    WallSet s({1600, 1000}, 5, {0, 0, -10}, game::kWallLayer);
    s.engine.runFrame();
    const std::uint32_t walls = 1u << game::kWallLayer;
    const PhysicsWorld& physics = s.engine.physics();
    for (const float sx : {-1.f, 1.f}) {
        for (const float sy : {-1.f, 1.f}) {
            EXPECT_FALSE(physics.overlapCircle({sx * 9, sy * 6}, 0.9f, walls)) << sx << "," << sy;
            EXPECT_TRUE(physics.overlapCircle({sx * 9, sy * 4.95f}, 0.01f, walls)) << "the side wall reaches the corner";
            EXPECT_TRUE(physics.overlapCircle({sx * 7.95f, sy * 6}, 0.01f, walls)) << "the top and bottom reach it too";
        }
    }
    EXPECT_FALSE(physics.overlapCircle({0, 0}, 4.9f, walls)) << "the visible area is free";
}

// Without a camera there is nothing to measure: no walls, no fault.
TEST(ScreenColliders, WithoutACameraBuildsNothing) {
    Engine e;
    GameObject& o = e.createObject("ScreenColliders");
    o.addComponent<CreateScreenColliders>();
    e.runFrame();
    EXPECT_TRUE(o.children().empty());
}

// The walls are built once and stay put when the camera moves later.
TEST(ScreenColliders, WallsDoNotFollowALaterCameraMove) {
    WallSet s({1600, 1000}, 5, {0, 0, -10});
    s.engine.runFrame();
    s.engine.mainCamera()->gameObject().setPosition({5, 5, -10});
    for (int i = 0; i < 3; ++i) s.engine.runFrame();
    EXPECT_EQ(s.walls->children().size(), 4u);
    EXPECT_NEAR(s.wall("RightCollider")->position().x, 9, 1e-4);
}

// On the game screen, the walls close the camera's view on the walls' layer.
TEST(ScreenColliders, TheGameScreenIsWalledIn) {
    testsupport::GameScreen screen({3});
    GameObject* walls = nullptr;
    for (GameObject* o : screen.engine.objectsInOrder())
        if (o->name() == "ScreenColliders") walls = o;
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->layer(), game::kWallLayer);
    const Vec2 half = screen.engine.mainCamera()->halfExtents();
    ASSERT_NE(walls->findChild("RightCollider"), nullptr);
    EXPECT_NEAR(walls->findChild("RightCollider")->position().x, half.x + 1, 1e-4);
    EXPECT_NEAR(walls->findChild("TopCollider")->position().y, half.y + 1, 1e-4);
    EXPECT_NEAR(walls->findChild("BottomCollider")->position().y, -half.y - 1, 1e-4);
    EXPECT_NEAR(walls->findChild("LeftCollider")->position().x, -half.x - 1, 1e-4);
}

// Walked into either wall, by the buttons or the keyboard, the character
// stops with its whole picture still on screen, and walks away again.
TEST(ScreenColliders, TheCharacterStopsAtEitherWallWithItsWholePictureOnScreen) {
    struct Case {
        const char* name;
        const char* button; // null: the keyboard's axis
        float axis;
    };
    for (const Case c : {Case{"RightButton", "MoveRight", 0}, Case{"LeftButton", "MoveLeft", 0},
                         Case{"RightKey", nullptr, 1}, Case{"LeftKey", nullptr, -1}}) {
        SCOPED_TRACE(c.name);
        testsupport::GameScreen s({3});
        GameObject& child = testsupport::characterOf(s.engine);
        const Vec2 half = s.engine.mainCamera()->halfExtents();
        GameObject* look = nullptr;
        for (GameObject* o : child.children())
            if (o->getComponent<SpriteRenderer>()) look = o;
        ASSERT_NE(look, nullptr);
        if (c.button) {
            testsupport::fingerDown(s.engine, c.button, 1);
        } else {
            s.engine.input().setAxis("Horizontal", c.axis);
        }
        float nearest = half.x;
        for (int frame = 0; frame < 240; ++frame) {
            s.engine.runFrame();
            const SpriteRenderer& picture = *look->getComponent<SpriteRenderer>();
            const float halfWidth = picture.sprite->size.x * std::fabs(look->lossyScale().x) / 2;
            nearest = std::min(nearest, half.x - (std::fabs(look->position().x) + halfWidth));
        }
        // Half a pixel at 720 lines is 0.007.
        EXPECT_GE(nearest, -0.007f) << "the picture's edge stays on the screen's";
        EXPECT_LT(nearest, 0.1f) << "and comes up to it";
        if (c.button) {
            testsupport::fingerUp(s.engine, c.button, 1);
        } else {
            s.engine.input().setAxis("Horizontal", -c.axis);
        }
        const float atWall = child.position().x;
        for (int frame = 0; frame < 30; ++frame) s.engine.runFrame();
        if (!c.button) {
            EXPECT_GT(std::fabs(child.position().x - atWall), 1.f) << "it walks away";
        }
    }
}

namespace {

// A body on one of the layers that meet the walls, flung from inside.
struct Flung {
    const char* what;
    ObjectHandle object;
    float radius; // how far its collider reaches sideways from its origin, at least
    float below;  // and down from it
    float above;  // and up
};

GameObject& body(Engine& e, int layer, Vec3 at, Vec2 velocity, float radius) {
    GameObject& o = e.createObject("flung");
    o.setLayer(layer);
    o.setPosition(at);
    auto& rb = o.addComponent<Rigidbody>();
    o.addComponent<CircleCollider>().setRadius(radius);
    rb.setVelocity(velocity);
    return o;
}

} // namespace

// The game screen's walls and ground keep whatever moves under physics in
// view: the character, a coin's and a bomb's body and the debris of bursts
// set off at the edges and in the corners, flung hard at every edge and corner.
TEST(ScreenColliders, NothingFlungLeavesTheVisibleArea) {
    testsupport::ActorField field;
    Engine& e = field.engine;
    e.beginBuild();
    game::LayoutKit kit(e);
    game::buildWalls(kit);
    e.endBuild();
    field.frames(1);
    const Vec2 half = e.mainCamera()->halfExtents();

    std::vector<Flung> flung;
    const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const Vec2 d : directions) {
        flung.push_back(
            {"coin", body(e, game::kCoinLayer, {d.x * 6, d.y * 2, 0}, d * 40, 0.25f).handle(), 0.25f, 0.25f, 0.25f});
        flung.push_back(
            {"bomb", body(e, game::kBombLayer, {d.x * 6, d.y * 2, 0}, d * 40, 0.3f).handle(), 0.3f, 0.3f, 0.3f});
    }
    field.character->getComponent<Rigidbody>()->setVelocity({35, 35});
    // Its origin is at its feet.
    flung.push_back({"character", field.character->handle(), game::kPlayerWidth / 2, 0, game::kPlayerHeight});
    // Bursts near the edges and in the corners, their pieces just inside.
    const float x = half.x - 0.6f, y = half.y - 0.6f;
    const Vec3 bursts[] = {{x, 0, 0}, {-x, 0, 0}, {0, y, 0}, {x, y, 0}, {-x, y, 0}, {x, -2.8f, 0}, {-x, -2.8f, 0}};
    for (const Vec3 at : bursts)
        for (const auto& effect : {field.effects.explosion, field.effects.zombieBurst})
            for (GameObject* piece : e.spawn(effect, at).children()) flung.push_back({"debris", piece->handle(), 0.1f, 0.1f, 0.1f});

    for (int frame = 0; frame < 100; ++frame) {
        field.frames(1);
        for (const Flung& f : flung) {
            GameObject* o = e.get(f.object);
            if (!o) continue;
            const Vec3 p = o->position();
            ASSERT_LT(std::abs(p.x), half.x - f.radius + 0.05f) << f.what << " in frame " << frame;
            ASSERT_LT(p.y, half.y - f.above + 0.05f) << f.what << " in frame " << frame;
            ASSERT_GT(p.y, game::kGroundTop + f.below - 0.05f) << f.what << " stays on the ground, frame " << frame;
        }
    }
}
