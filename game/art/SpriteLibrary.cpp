/*
 * Looks sprites up in the built-in entry table by a linear search for the exact name, and lists
 * the names in table order.
 */
#include "game/art/SpriteLibrary.h"

#include <algorithm>

namespace game {

std::string_view SpriteLibrary::svg(std::string_view name) {
    const auto all = entries();
    const auto found = std::find_if(all.begin(), all.end(), [name](const Entry& entry) { return entry.name == name; });
    return found == all.end() ? std::string_view{} : found->svg;
}

const std::vector<std::string_view>& SpriteLibrary::names() {
    // Filled on the first call and then kept, so the returned reference stays valid.
    static const std::vector<std::string_view> kNames = [] {
        std::vector<std::string_view> result;
        for (const Entry& entry : entries()) {
            result.push_back(entry.name);
        }
        return result;
    }();
    return kNames;
}

} // namespace game
