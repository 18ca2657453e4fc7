#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/UIElement.h"

#include <string>

namespace engine {

class UIImage : public UIElement {
public:
    SpriteRef sprite;
    Color color;

    // The name of the picture shown, empty when none.
    const std::string& spriteName() const;
};

} // namespace engine
