#pragma once

#include "engine/ads/HouseAdverts.h"

namespace game {

class Art;

// The game's own adverts for the offline advert service: little tips about
// the times tables, each with a picture from the game.
engine::HouseAdverts houseAdvertCards(Art& art);

} // namespace game
