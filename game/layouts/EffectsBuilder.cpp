#include "game/layouts/GameActors.h"

#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace game {

using namespace engine;

namespace {

// A ring of pieces around the effect's centre.
void ring(GameObject& effect, Art* art, const char* picture, int pieces, float radius, Vec2 size) {
    Engine& e = effect.engine();
    for (int i = 0; i < pieces; ++i) {
        GameObject& piece = e.createObject("piece");
        piece.setParent(&effect, false);
        const float step = 360.f / float(pieces);
        const float a = float(i) * step * kDegToRad;
        piece.setLocalPosition({radius * std::cos(a), radius * std::sin(a), 0});
        piece.setLocalEulerAngles({0, 0, float(i) * step});
        auto& sr = piece.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite(picture, size);
        sr.sortingOrder = 8;
    }
}

} // namespace

EffectTemplates effectTemplates(LayoutKit& kit) {
    Art* art = &kit.art();
    EffectTemplates t;
    t.explosion = makeTemplate("explosion", [art](GameObject& o) { ring(o, art, "explosionPiece", 6, 0.35f, {0.6f, 0.6f}); });
    t.zombieBurst = makeTemplate("zombieExplode", [art](GameObject& o) { ring(o, art, "zombiePiece", 6, 0.3f, {0.5f, 0.5f}); });
    return t;
}

} // namespace game
