#include "game/layouts/GameActors.h"

#include "engine/physics/BoxCollider.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

void buildScenery(LayoutKit& kit) {
    // Six pieces 13 units apart scroll left and each jumps 78 units on.
    kit.row("Hills", "backgroundHills", 6, -26.f, -1.f, {13, 5}, -10);
    kit.row("Clouds", "backgroundClouds", 6, -26.f, 2.6f, {13, 3}, -9);
    kit.sprite("Sun", "sun", {7.9f, 2.6f, 0}, {1.8f, 1.8f}, -8);
    kit.groundStrip();
    GameObject& ground = kit.object("Ground", {0, kGroundTop - 0.9f, 0});
    ground.setLayer(kGroundLayer);
    ground.setLocalScale({18, 1.8f, 1});
    ground.addComponent<BoxCollider>();
}

} // namespace game
