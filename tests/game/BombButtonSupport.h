#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/render/UIImage.h"
#include "game/actors/theBomb.h"

namespace testsupport {

// The bomb button alone, under the HUD's name and with its two pictures'
// names, for tests that need it without the whole game screen.
struct BombButton {
    engine::GameObject& object;
    engine::UIButton& button;
    game::theBomb& state;
};

// Left as made: until something asks it to check the coins it shows
// neither picture.
inline BombButton addBombButton(engine::Engine& e) {
    engine::GameObject& object = e.createObject("BombButton");
    object.addComponent<engine::UIImage>();
    auto& button = object.addComponent<engine::UIButton>();
    auto& state = object.addComponent<game::theBomb>();
    state.bombOn = engine::makeSprite("bombOn");
    state.bombOff = engine::makeSprite("bombOff");
    return {object, button, state};
}

} // namespace testsupport
