/*
 * Builds four box walls around what the main camera sees. onStart creates the objects, measures
 * half the view by turning screen corners into world points, then scales the walls and positions
 * them last, because each position depends on the wall's thickness.
 */
#include "game/actors/CreateScreenColliders.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

#include <array>
#include <string>
#include <utility>

namespace game {

using namespace engine;

namespace {

// Leaves z out, so a difference in depth doesn't lengthen the measured distance.
float planeDistance(Vec3 a, Vec3 b) { return (Vec2{a.x, a.y} - Vec2{b.x, b.y}).length(); }

} // namespace

void CreateScreenColliders::onStart() {
    Camera* camera = engine().mainCamera();
    // Nothing to measure the screen by: no walls rather than walls in a made-up place.
    if (!camera) return;

    // Visited in this order, as the walls are set up and placed.
    std::array<std::pair<std::string, GameObject*>, 4> walls{{{"Top", nullptr},
                                                               {"Bottom", nullptr},
                                                               {"Right", nullptr},
                                                               {"Left", nullptr}}};
    for (auto& [key, wall] : walls) wall = &engine().createObject();

    const Vec3 cam = camera->gameObject().position();
    const Vec2 px = engine().screenSize();
    const Vec3 origin = camera->screenToWorld({0, 0, 0});
    // The full distance along one screen edge is halved because the walls are placed outwards from
    // the camera's centre.
    screenSize.x = 0.5f * planeDistance(origin, camera->screenToWorld({px.x, 0, 0}));
    screenSize.y = 0.5f * planeDistance(origin, camera->screenToWorld({0, px.y, 0}));
    const float halfW = screenSize.x, halfH = screenSize.y;

    for (auto& [key, wall] : walls) {
        auto& box = wall->addComponent<BoxCollider>();
        wall->setName(key + "Collider");
        wall->setParent(&gameObject());
        wall->setLayer(gameObject().layer());
        const bool side = key == "Left" || key == "Right";
        // Side walls are thin in x and span the full height; the other two are thin in y and span
        // the full width.
        wall->setLocalScale(side ? Vec3{colThickness, 2 * halfH, colThickness}
                                 : Vec3{2 * halfW, colThickness, colThickness});
        if (physicsMaterial) box.setSharedMaterial(physicsMaterial);
    }

    // Each inner face on its screen edge; the corners beyond stay open.
    GameObject& top = *walls[0].second;
    GameObject& bottom = *walls[1].second;
    GameObject& right = *walls[2].second;
    GameObject& left = *walls[3].second;
    // With the camera at x = 0, halfW 8 and colThickness 2, the right wall's centre goes to 0 + 8
    // + 1 = 9, which leaves its inner face at 8.
    right.setPosition({cam.x + halfW + 0.5f * right.localScale().x, cam.y, zPosition});
    left.setPosition({cam.x - halfW - 0.5f * left.localScale().x, cam.y, zPosition});
    top.setPosition({cam.x, cam.y + halfH + 0.5f * top.localScale().y, zPosition});
    bottom.setPosition({cam.x, cam.y - halfH - 0.5f * bottom.localScale().y, zPosition});
}

} // namespace game
