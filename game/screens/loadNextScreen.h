#pragma once

#include "engine/core/Engine.h"

namespace game {

// The title screen's go-on button: a click (with effects on) and the next
// screen of the build order.
class loadNextScreen : public engine::Component {
public:
    void LoadNextScreen();
};

} // namespace game
