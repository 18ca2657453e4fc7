#include "game/layouts/GameActors.h"

#include "engine/render/SpriteRenderer.h"
#include "game/actors/coinReduceScript.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

namespace {
// The end point's height above the marker. Its points are its own children,
// so each frame's placement lifts it by 0.02 of this: 0.004 a frame, about
// 1.2 units over its 5 seconds at 60 frames a second.
constexpr float kRiseReach = 0.2f;

GameObject& point(GameObject& marker, const char* name, Vec3 local) {
    GameObject& p = marker.engine().createObject(name);
    p.setParent(&marker, false);
    p.setLocalPosition(local);
    return p;
}
} // namespace

TemplateRef coinsSpentTemplate(LayoutKit& kit) {
    Art* art = &kit.art();
    return makeTemplate("coinsSpent", [art](GameObject& o) {
        // It is placed a unit above the character's feet; the picture is
        // lifted by half the character's height, so it shows over the head.
        GameObject& look = o.engine().createObject("look");
        look.setParent(&o, false);
        look.setLocalPosition({0, kPlayerHeight / 2, 0});
        auto& sr = look.addComponent<SpriteRenderer>();
        sr.sprite = art->sprite("coinsSpent", {1.5f, 0.75f});
        sr.sortingOrder = 9;
        auto& marker = o.addComponent<coinReduceScript>();
        marker.startPosition.reset(&point(o, "startPosition", {0, 0, 0}));
        marker.endPosition.reset(&point(o, "endPosition", {0, kRiseReach, 0}));
    });
}

} // namespace game
