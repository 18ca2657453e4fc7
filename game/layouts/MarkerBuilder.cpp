#include "game/layouts/GameActors.h"

#include "engine/render/SpriteRenderer.h"

namespace game {

using namespace engine;

TemplateRef coinsSpentTemplate(LayoutKit& kit) {
    Art* art = &kit.art();
    return makeTemplate("coinsSpent", [art](GameObject& o) {
        auto& sr = o.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("coinsSpent", {1.2f, 0.6f});
        sr.sortingOrder = 9;
    });
}

} // namespace game
