#pragma once

#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace engine {

// One house advert: a picture and a line or two about it.
struct AdCard {
    SpriteRef picture;
    std::string text;
};

// What the local advert service shows, handed to it by the game: the cards
// (for full-screen adverts and the banner alike) and the frames around them.
struct HouseAdverts {
    std::vector<AdCard> cards;
    SpriteRef cardFrame;   // behind a full-screen card
    SpriteRef bannerFrame; // behind the banner strip
    SpriteRef closeButton;
    Color ink{0.11f, 0.12f, 0.28f, 1.f};
};

} // namespace engine
