#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/enemyScript.h"
#include "game/layouts/PlayField.h"
#include "game/layouts/Animations.h"

namespace game {

using namespace engine;

TemplateRef zombieTemplate(LayoutKit& kit, const EffectTemplates& effects) {
    Art* art = &kit.art();
    return makeTemplate("zombie", [art, effects](GameObject& o) {
        o.setTag("Enemy");
        o.setLayer(kEnemyLayer);
        auto& brain = o.addComponent<enemyScript>();
        brain.explosion = effects.explosion;
        brain.zombieExplode = effects.zombieBurst;
        auto& hit = o.addComponent<CircleCollider>();
        hit.setRadius(kZombieRadius);
        hit.setTrigger(true);
        // The part that hurts: the same circle in the same place, so its
        // touch begins in the same physics step as the zombie's own and a
        // touch costs the 20 coins that the spill lets the child win back.
        GameObject& harm = o.engine().createObject("damage");
        harm.setParent(&o, false);
        harm.setTag("damagePlayer");
        harm.setLayer(kDamageLayer);
        auto& harmHit = harm.addComponent<CircleCollider>();
        harmHit.setRadius(kZombieRadius);
        harmHit.setTrigger(true);
        // The feet of the picture stand on the ground line's floor. The
        // picture faces left, as a zombie does before its first turn.
        GameObject& look = o.engine().createObject("look");
        look.setParent(&o, false);
        look.setLocalPosition({0, 0.2f, 0});
        auto& sr = look.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("zombieWalk1", {0.9f, 1.2f});
        sr.sortingOrder = 4;
        LayoutKit lookKit(o.engine());
        addZombieAnimation(lookKit, look);
    });
}

} // namespace game
