#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// The game's pictures as sprites: the hand-drawn SVG of a name, at a world
// size (sprite renderers) or stretched over a UI rectangle (images). One per
// running program, in engine.state<Art>().
class Art {
public:
    // The sprite named `name` with the given world size; the same name and
    // size give the same sprite. An unknown name gives a sprite with no
    // picture (and a name), so a typo shows as nothing rather than a crash.
    engine::SpriteRef sprite(std::string_view name, engine::Vec2 size = {1, 1});
    // For UI images, where the rectangle gives the size.
    engine::SpriteRef ui(std::string_view name) { return sprite(name); }

private:
    std::map<std::pair<std::string, std::pair<float, float>>, engine::SpriteRef> cache_;
};

} // namespace game
