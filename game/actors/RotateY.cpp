#include "game/actors/RotateY.h"

#include <cmath>

namespace game {

using namespace engine;

void RotateY::onFrame() {
    const Vec3 e = gameObject().eulerAngles();
    // The frame time in seconds is added as degrees. Kept within one turn (the
    // same rotation), so that a decoration left turning for hours does not
    // lose the small steps to a huge angle's rounding.
    gameObject().setEulerAngles({e.x, std::fmod(e.y + engine().deltaTime(), 360.f), e.z});
}

} // namespace game
