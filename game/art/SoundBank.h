#pragma once

#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every sound the game plays, made from recipes at start-up: the game ships
// no sound files. The same name gives the same samples on every run.
class SoundBank {
public:
    // One clip per name, in the order of names().
    static std::vector<engine::AudioClipRef> synthesizeAll();

    // Null for a name the bank does not know; names are case-sensitive.
    static engine::AudioClipRef synthesize(std::string_view name);

    static const std::vector<std::string>& names();
};

} // namespace game
