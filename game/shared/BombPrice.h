#pragma once

#include <cstdint>

namespace game {

// What a bomb costs in stored coins. The bomb button is lit from this many
// coins on, and buying a bomb takes exactly this many. The tutorial's words
// and the "-10" drawing of the coins-spent marker say the same number.
inline constexpr std::int32_t kBombPrice = 10;

} // namespace game
