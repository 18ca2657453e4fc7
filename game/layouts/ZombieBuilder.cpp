#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

TemplateRef zombieTemplate(LayoutKit& kit, const EffectTemplates& /*effects*/) {
    Art* art = &kit.art();
    return makeTemplate("zombie", [art](GameObject& o) {
        o.setTag("Enemy");
        o.setLayer(kEnemyLayer);
        auto& hit = o.addComponent<CircleCollider>();
        hit.setRadius(0.35f);
        hit.setTrigger(true);
        // The feet of the picture stand on the ground line's floor.
        GameObject& look = o.engine().createObject("look");
        look.setParent(&o, false);
        look.setLocalPosition({0, 0.2f, 0});
        auto& sr = look.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("zombieWalk1", {0.9f, 1.2f});
        sr.sortingOrder = 4;
    });
}

} // namespace game
