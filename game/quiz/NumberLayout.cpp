/*
 * Spaces out a box's digit places again whenever one of their sprites changes. onStart lays them
 * out once; from then on onFrame compares each place with what layOut recorded and calls it again
 * at the first difference.
 */
#include "game/quiz/NumberLayout.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace game {

using namespace engine;

void NumberLayout::onStart() { layOut(); }

void NumberLayout::onFrame() {
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        if (shownBy(gameObject().findChild(kPlaces[i])) != laidOut_[i]) {
            layOut();
            return;
        }
    }
}

// A missing place, one without a renderer and one whose renderer is off all count as showing
// nothing.
const Sprite* NumberLayout::shownBy(const GameObject* place) const {
    if (!place) return nullptr;
    const auto* sr = place->getComponent<SpriteRenderer>();
    return sr && sr->enabled() ? sr->sprite.get() : nullptr;
}

bool NumberLayout::showsDigit(const Sprite* sprite) const {
    // By name too: the blank picture made at another size is still blank.
    return sprite && sprite != blank.get() && !(blank && sprite->name == blank->name);
}

void NumberLayout::layOut() {
    std::array<GameObject*, kPlaces.size()> digits{};
    std::array<float, kPlaces.size()> widths{};
    std::size_t count = 0;
    float total = 0;
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        GameObject* place = gameObject().findChild(kPlaces[i]);
        const Sprite* sprite = shownBy(place);
        // Recorded for blank places too, or onFrame would see a difference in every frame.
        laidOut_[i] = sprite;
        if (!showsDigit(sprite)) continue;
        widths[count] = sprite->size.x * std::fabs(place->localScale().x);
        total += widths[count];
        digits[count++] = place;
    }
    // Two digits 0.5 wide total 1, so left starts at -0.5 and the centres fall at -0.25 and 0.25.
    float left = -total / 2;
    for (std::size_t i = 0; i < count; ++i) {
        Vec3 at = digits[i]->localPosition();
        at.x = left + widths[i] / 2;
        digits[i]->setLocalPosition(at);
        left += widths[i];
    }
}

} // namespace game
