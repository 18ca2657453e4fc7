#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/bombScript.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

// The shell's radius is about the picture's bottom below its centre, so the
// bomb sits on the grass rather than sinking into it. Its fuse reaches a
// little wider than the shell: a zombie walking into it sets it off as its
// outline reaches the picture, not after it has walked half into it.

TemplateRef bombTemplate(LayoutKit& kit, const EffectTemplates& effects) {
    Art* art = &kit.art();
    return makeTemplate("bomb", [art, effects](GameObject& o) {
        // It is dropped at the character's feet, half in the ground, which
        // lifts it out within a few steps; it lies there, where only zombies
        // can reach it, and the character walks through it.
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
