#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

// One piece of an explosion or a zombie burst. Before its first frame it is
// flung by a random whole-number impulse, then it blinks out faster and
// faster and, when done, takes its whole effect (its parent) with it.
//
// A piece is meant to carry a rigid body and a sprite renderer and to sit in
// an effect object. Without a body it is not flung, without a picture it
// blinks nothing (its two draws are made all the same, so the game's random
// sequence does not depend on it), and without a parent it removes itself.
class Explode : public engine::Component {
public:
    engine::Rigidbody* rigidedBods = nullptr;
    engine::SpriteRenderer* theSprite = nullptr;

    void onStart() override;
    engine::Routine handleOnOffSprite();

    // Toggles made before the effect goes, and the first gap between them.
    static constexpr int kToggles = 15;
    static constexpr float kFirstDelay = 0.15f;
};

} // namespace game
