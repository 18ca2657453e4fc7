#include "game/layouts/GameActors.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

GameObject& buildCharacter(LayoutKit& kit, const CharacterParts& /*parts*/) {
    GameObject& player = kit.sprite("Player", "playerStand", {0, kPlayerStartY, 0}, {1.45f, 2.1f}, 5);
    player.setTag("Player");
    player.setLayer(kPlayerLayer);
    player.setLocalScale({kPlayerScale, kPlayerScale, kPlayerScale});
    auto& body = player.addComponent<Rigidbody>();
    body.setFixedRotation(true);
    // Zombies walk into a character that may be standing still.
    body.setSleepingAllowed(false);
    player.addComponent<BoxCollider>().setSize({kPlayerWidth / kPlayerScale, kPlayerHeight / kPlayerScale});
    player.addComponent<Animator>();
    kit.object("GroundCheck", {0, -kPlayerHeight / 2 / kPlayerScale, 0}, &player);
    for (int i = 0; i < 10; ++i) {
        const float x = -1.2f + 0.27f * float(i);
        kit.object("CoinSpill" + std::to_string(i + 1), {x, 1.2f + 0.25f * float(i % 2), 0}, &player);
    }
    return player;
}

} // namespace game
