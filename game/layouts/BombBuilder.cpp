#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

using namespace engine;

TemplateRef bombTemplate(LayoutKit& kit, const EffectTemplates& /*effects*/) {
    Art* art = &kit.art();
    return makeTemplate("bomb", [art](GameObject& o) {
        auto& sr = o.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("bomb", {0.7f, 0.7f});
        sr.sortingOrder = 6;
        o.addComponent<Rigidbody>().setFixedRotation(true);
        o.addComponent<CircleCollider>().setRadius(0.3f);
    });
}

} // namespace game
