#include "game/actors/coinReduceScript.h"

namespace game {

using namespace engine;

void coinReduceScript::onFrame() {
    GameObject* start = startPosition.get();
    GameObject* end = endPosition.get();
    // Each frame starts again from the two points, never from where the
    // marker stood the frame before; with points of its own it climbs.
    if (start && end) gameObject().setPosition(lerp(start->position(), end->position(), kFraction));
    engine().destroy(gameObject(), kLifetimeSeconds);
}

} // namespace game
