#pragma once

#include "engine/core/Math.h"

namespace game {

// Where things stand on the game screen, in world units. The camera shows
// y from -5 to 5 and x from about -8.9 to 8.9.
inline constexpr float kGroundTop = -3.2f;     // zombies walk on y = -2.8 with their feet here
inline constexpr float kZombieLineY = -2.8f;
inline constexpr float kPlayerScale = 0.663f;   // the character's scale when walking by buttons
inline constexpr float kPlayerWidth = 0.6f;     // world size of its collider
inline constexpr float kPlayerHeight = 1.2f;
inline constexpr float kPlayerStartY = kGroundTop + kPlayerHeight / 2;
inline constexpr float kQuestionY = 3.7f;
inline constexpr float kAnswerBoxY = 0.9f;
inline constexpr float kAnswerBoxWidth = 3.0f;
inline constexpr float kAnswerBoxHeight = kAnswerBoxWidth * 120.f / 224.f; // the picture's shape
// Height of a butted box's outcomes above the box's centre.
inline constexpr float kSpawnAboveBox = 0.95f;
inline constexpr float kQuestionBoxWidth = 2.3f;
inline constexpr float kAnswerBoxX[4] = {-5.7f, -1.9f, 1.9f, 5.7f};
inline constexpr engine::Vec2 kDigitSize{0.72f, 1.08f}; // two by three, as drawn
// Ground tiles stand 3.2 apart and overlap a little, so no seam shows.
inline constexpr engine::Vec2 kGroundTileSize{3.26f, 1.8f};

// Physics layers. Solid bodies meet only what they stand on or bounce off;
// every touch the game reacts to is a trigger on a layer of its own.
inline constexpr int kDefaultLayer = 0;
inline constexpr int kPlayerLayer = 1;        // the character's solid body
inline constexpr int kCoinLayer = 2;          // a coin's solid body
inline constexpr int kEnemyLayer = 3;         // a zombie's trigger
inline constexpr int kPickupLayer = 4;        // a coin's pick-up trigger
inline constexpr int kBombLayer = 5;          // a bomb's solid body
inline constexpr int kBombTriggerLayer = 6;   // a bomb's trigger, which zombies set off
inline constexpr int kDebrisLayer = 7;        // the pieces of an explosion or a zombie burst
inline constexpr int kGroundLayer = 8;
inline constexpr int kWallLayer = 9;          // the screen-edge walls
inline constexpr int kBoxLayer = 10;          // the answer boxes' undersides
inline constexpr int kDamageLayer = 11;       // whatever is tagged "damagePlayer"

} // namespace game
