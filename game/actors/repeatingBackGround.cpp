#include "game/actors/repeatingBackGround.h"

namespace game {

using namespace engine;

void repeatingBackGround::onFrame() {
    GameObject& piece = gameObject();
    // Along its own left: turned with the piece, never scaled by it.
    piece.translateSelf({-objectSpeed * engine().deltaTime(), 0, 0});
    if (piece.localPosition().x < resetPosition) piece.setPosition({kJumpToX, piece.position().y, 0});
}

} // namespace game
