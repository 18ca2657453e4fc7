#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsMaterial.h"

namespace game {

// Closes the visible area with four solid, unseen walls, one just beyond each
// edge, so that nothing moving under physics can leave the screen. They are
// built once, before the first frame, from the main camera (an orthographic
// one looking along z) and the screen's size, and then left alone.
//
// The walls are children of this object and take its physics layer. Their
// scales are local and their positions world positions, so this object is
// meant to be unscaled and unturned.
class CreateScreenColliders : public engine::Component {
public:
    float colThickness = 2.f;
    float zPosition = 0.f;
    // When set, the one material all four walls share.
    engine::PhysicsMaterialRef physicsMaterial;

    void onStart() override;

private:
    // Half the visible width (x) and height (y) in world units, as measured.
    engine::Vec2 screenSize;
};

} // namespace game
