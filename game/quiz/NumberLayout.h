#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

#include <array>

namespace engine {
class GameObject;
}

namespace game {

// Sits on a question box or an answer box and sets its digit places
// ("one", "two", "three", whichever the box has) as one printed number: the
// places that show a digit stand side by side, each as wide as its sprite
// (every digit is drawn in a cell of the same width, as printed figures are),
// and the group is centred on the box. Places showing `blank` are left out.
// The game controller still fills the places right-aligned; this only moves
// them sideways, so every place keeps its name, its sprite and its height.
//
// It looks at the places once per frame and moves them only when their
// sprites differ from the ones it last laid out. Attach it after the game
// controller, so that its per-frame update comes after the controller's in
// the same frame and a new question is drawn already laid out.
class NumberLayout : public engine::Component {
public:
    // The sprite of an empty place, set in the screen.
    engine::SpriteRef blank;

    void onStart() override;
    void onFrame() override;

    // Lays the places out now, whatever they showed before.
    void layOut();

private:
    static constexpr std::array<const char*, 3> kPlaces{"one", "two", "three"};

    const engine::Sprite* shownBy(const engine::GameObject* place) const;
    bool showsDigit(const engine::Sprite* sprite) const;

    std::array<const engine::Sprite*, kPlaces.size()> laidOut_{};
};

} // namespace game
