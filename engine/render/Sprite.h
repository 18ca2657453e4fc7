#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace engine {

// A picture. `size` is its extent in world units when a sprite renderer draws
// it at scale 1; UI elements stretch it over their rectangle. `source` names
// the artwork the drawing back end loads (an SVG text).
struct Sprite {
    std::string name;
    Vec2 size{1, 1};
    std::string source;
};

using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef makeSprite(std::string name, Vec2 size = {1, 1}, std::string source = {}) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), size, std::move(source)});
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

} // namespace engine
