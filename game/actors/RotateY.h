#pragma once

#include "engine/core/Engine.h"

namespace game {

// A decoration that turns about the vertical axis at one degree per second,
// whatever the frame rate.
class RotateY : public engine::Component {
public:
    void onFrame() override;
};

} // namespace game
