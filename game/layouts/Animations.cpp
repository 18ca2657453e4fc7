#include "game/layouts/Animations.h"

#include "engine/render/Animator.h"
#include "game/layouts/PlayField.h"

#include <string>
#include <vector>

namespace game {

using namespace engine;

namespace {

// The sizes the builders draw the two actors at, in world units.
constexpr Vec2 kCharacterSpriteSize = kPlayerPictureSize;
constexpr Vec2 kZombieSpriteSize{0.9f, 1.2f};
constexpr int kWalkFrames = 4;

// The walks are timed so that a planted foot keeps pace with the ground. In
// the drawings (64 units wide) a planted foot moves back about 12.25 units a
// frame for the character and 10.5 for the zombie.
constexpr float kCharacterWalkSpeed = 5.f; // the character's walking speed, units per second
constexpr float kCharacterFootStep = 12.25f / 64.f * kCharacterSpriteSize.x * kPlayerScale;
constexpr float kCharacterWalkFps = kCharacterWalkSpeed / kCharacterFootStep; // about 27
// Zombies draw their speed from [1, 2.5] and their animator is not told it:
// the walk keeps pace at the middle of that range and slips a little at its ends.
constexpr float kZombieTypicalSpeed = 1.75f;
constexpr float kZombieFootStep = 10.5f / 64.f * kZombieSpriteSize.x;
constexpr float kZombieWalkFps = kZombieTypicalSpeed / kZombieFootStep; // about 12

// A held move button sets "speed" to 1 and standing still to 0; a stick
// tilted by less than a tenth reads as standing.
constexpr float kWalkingSpeed = 0.1f;

std::vector<SpriteRef> walkFrames(LayoutKit& kit, const std::string& prefix, Vec2 size) {
    std::vector<SpriteRef> frames;
    for (int i = 1; i <= kWalkFrames; ++i) frames.push_back(kit.art().sprite(prefix + std::to_string(i), size));
    return frames;
}

Animator& animatorOf(GameObject& object) {
    if (auto* existing = object.getComponent<Animator>()) return *existing;
    return object.addComponent<Animator>();
}

} // namespace

void addCharacterAnimation(LayoutKit& kit, GameObject& character) {
    std::vector<AnimationClip> clips;
    clips.push_back({"idle", {kit.art().sprite("playerStand", kCharacterSpriteSize)}, 1.f, true,
                     {AnimationCondition::below("speed", kWalkingSpeed)}});
    clips.push_back({"walk", walkFrames(kit, "playerWalk", kCharacterSpriteSize), kCharacterWalkFps, true,
                     {AnimationCondition::atLeast("speed", kWalkingSpeed)}});
    animatorOf(character).setClips(std::move(clips));
}

void addZombieAnimation(LayoutKit& kit, GameObject& look) {
    std::vector<AnimationClip> clips;
    clips.push_back({"walk", walkFrames(kit, "zombieWalk", kZombieSpriteSize), kZombieWalkFps, true, {}});
    animatorOf(look).setClips(std::move(clips));
}

} // namespace game
