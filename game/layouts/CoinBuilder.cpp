#include "game/layouts/GameActors.h"

#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/coinScript.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

namespace {
constexpr float kCoinRadius = 0.25f;
// A touch of the picture's rim is enough to collect it.
constexpr float kPickupRadius = 0.3f;
// Spilled coins leave at up to 5 units a second sideways and 10 up. Under
// plain gravity they would fly for two seconds and end against the screen's
// edges; three times as heavy they land within a few units of the
// character, where a child can run and catch them.
constexpr float kGravityScale = 3.f;
} // namespace

// One template for the answer's coin and the spilled ones: both fall and
// rest on the ground; a spilled coin flies first with the velocity the
// character gives it. Coins pass through each other, so they never pile up.
TemplateRef coinTemplate(LayoutKit& kit) {
    Art* art = &kit.art();
    return makeTemplate("goldCoin", [art](GameObject& o) {
        o.setLayer(kCoinLayer);
        auto& sr = o.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("goldCoin", {0.55f, 0.55f});
        sr.sortingOrder = 6;
        auto& body = o.addComponent<Rigidbody>();
        body.makeDynamic();
        body.setFixedRotation(true);
        body.setGravityScale(kGravityScale);
        o.addComponent<CircleCollider>().setRadius(kCoinRadius);
        auto& pickup = o.addComponent<CircleCollider>();
        pickup.setRadius(kPickupRadius);
        pickup.setTrigger(true);
        pickup.setLayer(kPickupLayer);
        o.addComponent<coinScript>();
    });
}

} // namespace game
