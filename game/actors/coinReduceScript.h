#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace game {

// The "-10" shown when a bomb is bought. Every frame it is placed a fixed
// fraction of the way from one point to the other and asks to go 5 seconds
// later; the first frame's request is the one that counts.
class coinReduceScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> startPosition;
    engine::Ref<engine::GameObject> endPosition;

    static constexpr float kFraction = 0.02f;
    static constexpr float kLifetimeSeconds = 5.f;

    void onFrame() override;
};

} // namespace game
