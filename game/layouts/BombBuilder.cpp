#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/bombScript.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

namespace {
// The shell's bottom in the picture is about this far below its centre, so
// the bomb sits on the grass rather than sinking into it.
constexpr float kBombRadius = 0.3f;
// A little wider than the shell: a zombie walking into it sets it off as its
// outline reaches the picture, not after it has walked half into it.
constexpr float kBombReach = 0.35f;
} // namespace

TemplateRef bombTemplate(LayoutKit& kit, const EffectTemplates& effects) {
    Art* art = &kit.art();
    return makeTemplate("bomb", [art, effects](GameObject& o) {
        // It is dropped inside the character, falls out of it through the
        // layers and lies on the ground, where only zombies can reach it.
        o.setLayer(kBombLayer);
        auto& sr = o.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("bomb", {0.7f, 0.7f});
        sr.sortingOrder = 6;
        auto& body = o.addComponent<Rigidbody>();
        body.makeDynamic();
        body.setFixedRotation(true);
        o.addComponent<CircleCollider>().setRadius(kBombRadius);
        auto& fuse = o.addComponent<CircleCollider>();
        fuse.setRadius(kBombReach);
        fuse.setTrigger(true);
        fuse.setLayer(kBombTriggerLayer);
        auto& bomb = o.addComponent<bombScript>();
        bomb.theExplosion = effects.explosion;
        bomb.zombieExplode = effects.zombieBurst;
    });
}

} // namespace game
