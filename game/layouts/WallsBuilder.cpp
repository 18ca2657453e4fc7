#include "game/layouts/GameActors.h"

namespace game {

void buildWalls(LayoutKit& kit) { kit.object("ScreenColliders", {}); }

} // namespace game
