#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's world pose; a negative x scale mirrors it.
// Higher sorting orders draw on top; disabling the component hides it.
class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    int sortingOrder = 0;
    Color color;

protected:
    void onAttach() override;
};

} // namespace engine
