#include "game/layouts/GameActors.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Player.h"
#include "game/layouts/Animations.h"
#include "game/layouts/PlayField.h"

#include <string>

namespace game {

using namespace engine;

namespace {
// Wide enough to bridge the contact skin under the feet, narrow enough that
// a jump leaves the ground within one step.
constexpr float kGroundCheckRadius = 0.1f;
constexpr float kWallGive = 0.03f;
// Where the spilled coins start, in world units from the character's middle.
constexpr float kSpillArcHalfWidth = 1.2f;
constexpr float kSpillArcHeight = 1.7f;
} // namespace

GameObject& buildCharacter(LayoutKit& kit, const CharacterParts& parts) {
    // The object stands where its feet are, so a zombie flying at it comes
    // down to the ground in front of the child, not at its chest; the
    // collider and the picture stand on that point.
    GameObject& player = kit.object("Player", {0, kPlayerStartY, 0});
    player.setTag("Player");
    player.setLayer(kPlayerLayer);
    player.setLocalScale({kPlayerScale, kPlayerScale, kPlayerScale});
    auto& body = player.addComponent<Rigidbody>();
    body.setFixedRotation(true);
    body.setGravityScale(kPlayerGravityScale);
    // Zombies walk into a character that may be standing still.
    body.setSleepingAllowed(false);
    const float middle = kPlayerHeight / 2 / kPlayerScale;
    auto& box = player.addComponent<BoxCollider>();
    box.setSize({kPlayerWidth / kPlayerScale, kPlayerHeight / kPlayerScale});
    box.setOffset({0, middle});
    // The walls stop the whole picture at the screen's edge, not only the
    // narrower body that zombies, coins and boxes feel. It is a little wider
    // than the picture, by what a button's step pushes into a wall before
    // the wall pushes back.
    auto& shoulders = player.addComponent<BoxCollider>();
    shoulders.setSize({kPlayerPictureSize.x + 2 * kWallGive / kPlayerScale, kPlayerHeight / 2 / kPlayerScale});
    shoulders.setOffset({0, middle});
    shoulders.setLayer(kShoulderLayer);
    GameObject& look = kit.sprite("look", "playerStand", {0, middle, 0}, kPlayerPictureSize, 5, &player);
    auto& animator = player.addComponent<Animator>();
    animator.drive(*look.getComponent<SpriteRenderer>());
    addCharacterAnimation(kit, player);
    GameObject& feet = kit.object("GroundCheck", {0, 0, 0}, &player);

    auto& controller = player.addComponent<Player>();
    controller.jumpHeight = kPlayerJumpSpeed;
    controller.groundCheck = &feet;
    controller.groundCheckRadius = kGroundCheckRadius;
    controller.whatIsGround = 1u << kGroundLayer;
    controller.dropBomb = parts.bomb;
    controller.theCoin = parts.coin;
    controller.theReduceCoinObject = parts.coinsSpent;
    controller.theReduceCoinPoint = parts.coinsSpentPoint;
    // The spilled coins start in an arc a coin's reach above the head, so
    // the throw upwards does not catch them all again at once: they scatter
    // and fall around the character, to be chased.
    for (int i = 0; i < 10; ++i) {
        const float x = kSpillArcHalfWidth * (float(i) / 4.5f - 1.f);
        const float y = kSpillArcHeight + 0.15f * float(i % 2);
        controller.loseCoins[std::size_t(i)] =
            &kit.object("CoinSpill" + std::to_string(i + 1), {x / kPlayerScale, middle + y / kPlayerScale, 0}, &player);
    }
    return player;
}

} // namespace game
