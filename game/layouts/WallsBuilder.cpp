#include "game/layouts/GameActors.h"

#include "game/actors/CreateScreenColliders.h"
#include "game/layouts/PlayField.h"

namespace game {

void buildWalls(LayoutKit& kit) {
    engine::GameObject& walls = kit.object("ScreenColliders", {});
    // The walls take this layer, which the character, coins, bombs and debris meet.
    walls.setLayer(kWallLayer);
    walls.addComponent<CreateScreenColliders>();
}

} // namespace game
