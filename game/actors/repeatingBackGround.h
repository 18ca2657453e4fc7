#pragma once

#include "engine/core/Engine.h"

namespace game {

// A background piece that scrolls left and, once far enough off to the left,
// jumps back to the right-hand side, so that a row of them scrolls forever.
class repeatingBackGround : public engine::Component {
public:
    float objectSpeed = 0.3f;     // world units per second
    float resetPosition = -35.f;  // jumps once its local x is below this

    // Where a piece lands: 78 units right of resetPosition with the defaults.
    static constexpr float kJumpToX = 43.f;

    void onFrame() override;
};

} // namespace game
