/*
 * Registers each sprite component with its engine when it is attached.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Engine.h"

namespace engine {

void SpriteRenderer::onAttach() { engine().registerSprite(*this); }

} // namespace engine
