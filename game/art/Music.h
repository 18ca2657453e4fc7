#pragma once

#include "engine/audio/AudioClip.h"

namespace game {

// The game's tune, "mus": two eight-bar phrases played A B A, a loop with no
// join. One of the sound bank's recipes; the effects' recipes are its own.
engine::AudioClipRef makeMusic();

} // namespace game
