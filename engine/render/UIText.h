/*
 * Holds a text with its size, weight, colour and alignment as plain public fields; nothing here
 * measures or draws.
 */
#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/UIElement.h"

#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };

class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 32;
    bool bold = false;
    Color color{0.1f, 0.1f, 0.2f, 1};
    TextAlign align = TextAlign::Center;
};

} // namespace engine
