#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace game {

// Every drawing the game shows, as SVG text built into the program. The build
// turns each game/art/sprites/NAME.svg into one entry, so the game never has
// to find art files next to the binary and a sprite is looked up by its NAME.
class SpriteLibrary {
public:
    // The SVG text of the sprite called name, or an empty view when there is none.
    static std::string_view svg(std::string_view name);

    // All sprite names, each once.
    static const std::vector<std::string_view>& names();

private:
    struct Entry {
        std::string_view name;
        std::string_view svg;
    };

    // Defined in the source the build generates from the SVG files.
    static std::span<const Entry> entries();
};

} // namespace game
