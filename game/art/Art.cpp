/*
 * Builds a sprite the first time a name and size are asked for, then returns it from the cache;
 * sizes must match exactly.
 */
#include "game/art/Art.h"

#include "game/art/SpriteLibrary.h"

namespace game {

engine::SpriteRef Art::sprite(std::string_view name, engine::Vec2 size) {
    auto key = std::make_pair(std::string(name), std::make_pair(size.x, size.y));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto s = engine::makeSprite(std::string(name), size, std::string(SpriteLibrary::svg(name)));
    cache_.emplace(std::move(key), s);
    return s;
}

} // namespace game
