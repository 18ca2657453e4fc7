#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

TemplateRef coinTemplate(LayoutKit& kit) {
    Art* art = &kit.art();
    return makeTemplate("goldCoin", [art](GameObject& o) {
        o.setLayer(kCoinLayer);
        auto& sr = o.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("goldCoin", {0.55f, 0.55f});
        sr.sortingOrder = 6;
        o.addComponent<Rigidbody>().setFixedRotation(true);
        o.addComponent<CircleCollider>().setRadius(0.25f);
    });
}

} // namespace game
