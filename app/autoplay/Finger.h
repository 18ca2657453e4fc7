#pragma once

#include "engine/core/Math.h"

namespace engine {
class Input;
class UIButton;
} // namespace engine

namespace app {

// One finger of a player that is not a person: it goes down on the middle of
// the place where a button is drawn and comes up where it went down, as a
// touch on the screen would.
struct Finger {
    int id = 0;
    bool down = false;
    engine::Vec2 at{};

    // Nothing when the finger is down already or there is no button.
    void press(engine::Input& input, const engine::UIButton* button);
    void lift(engine::Input& input);
};

} // namespace app
