#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Explode.h"
#include "game/layouts/PlayField.h"

#include <cmath>
#include <memory>

namespace game {

using namespace engine;

namespace {

// A piece's impulse is a whole number from -8 to 7 on each axis; at this mass
// the fastest piece leaves at about 6.4 units a second, a burst a few units
// across rather than pieces shot against the walls.
constexpr float kPieceMass = 1.25f;

struct PieceLook {
    const char* picture;
    int pieces;
    float ringRadius;
    float size;
};

// Pieces bounce a little off the ground and the walls and roll to a stop.
const PhysicsMaterialRef& debrisMaterial() {
    static const PhysicsMaterialRef material = std::make_shared<const PhysicsMaterial>(PhysicsMaterial{0.6f, 0.3f});
    return material;
}

// A ring of debris pieces around the effect's centre. Each piece is a body
// of its own, on the debris layer, which meets only the ground and the walls.
void ring(GameObject& effect, Art* art, const PieceLook& look) {
    Engine& e = effect.engine();
    const float step = 360.f / float(look.pieces);
    for (int i = 0; i < look.pieces; ++i) {
        GameObject& piece = e.createObject("piece");
        piece.setParent(&effect, false);
        piece.setLayer(kDebrisLayer);
        const float a = float(i) * step * kDegToRad;
        piece.setLocalPosition({look.ringRadius * std::cos(a), look.ringRadius * std::sin(a), 0});
        piece.setLocalEulerAngles({0, 0, float(i) * step});
        auto& sr = piece.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite(look.picture, {look.size, look.size});
        sr.sortingOrder = 8;
        piece.addComponent<Rigidbody>();
        auto& solid = piece.addComponent<CircleCollider>();
        // The picture's core: what shows of it rests on the ground.
        const float radius = 0.35f * look.size;
        solid.setRadius(radius);
        solid.setDensity(kPieceMass / (3.14159265f * radius * radius));
        solid.setSharedMaterial(debrisMaterial());
        piece.addComponent<Explode>();
    }
}

} // namespace

EffectTemplates effectTemplates(LayoutKit& kit) {
    Art* art = &kit.art();
    EffectTemplates t;
    t.explosion = makeTemplate("explosion", [art](GameObject& o) { ring(o, art, {"explosionPiece", 6, 0.35f, 0.6f}); });
    t.zombieBurst = makeTemplate("zombieExplode", [art](GameObject& o) { ring(o, art, {"zombiePiece", 6, 0.3f, 0.5f}); });
    return t;
}

} // namespace game
