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
inline constexpr engine::Vec2 kPlayerPictureSize{1.45f, 2.1f}; // before its scale
// The character's origin is at its feet, on the ground: what a zombie aims
// at, and where a bomb is dropped.
inline constexpr float kPlayerStartY = kGroundTop;
// The physics world's pull, Box2D's 9.81 downwards (a test holds the two
// together), and the character's share of it.
inline constexpr float kWorldGravity = 9.81f;
inline constexpr float kPlayerGravityScale = 6.f;
// A zombie's touch and anything "damagePlayer" throw the character up at
// 15 units a second. Under six times Box2D's gravity that rises about 1.76
// units from standing, well short of the boxes' undersides 2.1 above the
// head, so a throw never answers for the child; a jump at 18.5 rises about
// 2.75 and goes a clear 0.65 into every box.
inline constexpr float kPlayerJumpSpeed = 18.5f;
inline constexpr float kQuestionY = 3.7f;
inline constexpr float kAnswerBoxY = 0.9f;
inline constexpr float kAnswerBoxWidth = 3.0f;
inline constexpr float kAnswerBoxHeight = kAnswerBoxWidth * 120.f / 224.f; // the picture's shape
// Only a box's underside counts: the character butts it from below. The
// trigger is a strip a little narrower than the picture, along its bottom.
inline constexpr engine::Vec2 kAnswerBoxTriggerSize{kAnswerBoxWidth - 0.3f, 0.3f};
inline constexpr float kAnswerBoxTriggerOffsetY = -kAnswerBoxHeight / 2 + kAnswerBoxTriggerSize.y / 2;
inline constexpr float kAnswerBoxUndersideY = kAnswerBoxY + kAnswerBoxTriggerOffsetY - kAnswerBoxTriggerSize.y / 2;
// Height of a butted box's outcomes above the box's centre.
inline constexpr float kSpawnAboveBox = 0.95f;
inline constexpr float kQuestionBoxWidth = 2.3f;
inline constexpr float kAnswerBoxX[4] = {-5.7f, -1.9f, 1.9f, 5.7f};
// Zombies and bombs. A zombie flies straight at the character's origin, its
// feet, until it is at -2.74 or lower, and from then on walks the -2.8 line
// (its circle then stands on the ground). Bombs are dropped at the feet and
// come to lie on the ground, their centre at -2.9.
inline constexpr float kZombieRadius = 0.35f;
inline constexpr float kZombieLandingY = -2.74f;
inline constexpr float kZombieReleaseY = kAnswerBoxY + kSpawnAboveBox; // 1.85: where a butted box's outcomes come
inline constexpr float kBombRadius = 0.3f;      // the shell, which lies on the ground
inline constexpr float kBombReach = 0.35f;      // its fuse, which a zombie sets off
inline constexpr float kBombRestY = kGroundTop + kBombRadius;
// A zombie and a bomb meet when their centres are nearer than this: always
// on the -2.8 line, and in flight only below -2.9 + 0.7 = -2.2, so one that
// flies higher passes over.
inline constexpr float kZombieMeetsBomb = kZombieRadius + kBombReach;
// How far out a zombie must be released, sideways, to come down and walk the
// ground line before it touches a child standing still. Over a still child
// its path is a straight line from the release point to the feet, which rest
// a contact skin (0.015) above the ground. It crosses -2.74 at
// (-2.74 - feet) / (release - feet) = 0.445 / 5.035 of the way from the feet
// to the release point. Its first position below the crossing can come up to
// a step later, and it stands on the -2.8 line a step after that: two steps
// of at most 2.5 x 0.02 = 0.05. It touches the child as soon as it comes
// within half the body's width plus its own radius (and Box2D's 0.01
// polygon skin) of the child's middle: 0.3 + 0.35 + 0.01 = 0.66. So it walks
// the line first when released (0.66 + 0.1) / (0.445 / 5.035) = 8.6 or more
// units away. A child walking away flattens the path, so a zombie lands
// sooner; one released over the child's head comes straight down on it.
inline constexpr float kRestSkin = 0.015f;
inline constexpr float kPlayerFeetRestY = kGroundTop + kRestSkin;
inline constexpr float kZombieTouchesChild = kPlayerWidth / 2 + kZombieRadius + 0.01f;
inline constexpr float kZombieLongestStep = 2.5f * 0.02f;
inline constexpr float kZombieLandsFrom = (kZombieTouchesChild + 2 * kZombieLongestStep) *
                                          (kZombieReleaseY - kGroundTop - kRestSkin) /
                                          (kZombieLandingY - kGroundTop - kRestSkin);
// A bomb stops a zombie that comes from its side before it reaches the
// child when the child stands at least 1 unit beyond it: a landed zombie
// meets the bomb when it is still 0.7 short of it, and in the 0.1 s it stays
// after the blast it chases at most 2.5 x 0.1 = 0.25 further, so it ends
// 0.45 short of the bomb, 1.45 from the child's middle, more than twice the
// 0.66 at which it would touch. A zombie in flight is stopped as well if it
// passes the bomb below -2.2, which a zombie released 8.6 or more away from a
// still child does: 1 unit out its path is 5.035 / 8.6 = 0.59 above the feet,
// at -2.6.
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
inline constexpr int kShoulderLayer = 12;     // the character's picture-wide body, which only the walls meet

} // namespace game
