#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace game {

// The bomb button: lit and pressable while the stored coins buy a bomb
// (kBombPrice or more), dim and not pressable otherwise. It changes only when asked.
class theBomb : public engine::Component {
public:
    engine::SpriteRef bombOff;
    engine::SpriteRef bombOn;

    void checkStatus();
};

} // namespace game
