#pragma once

// The voice renderer behind SoundSynth: oscillators, filters, envelopes and
// the per-sample loop. Only SoundSynth's own sources include this.

#include "game/art/SoundSynth.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace game::synth {

inline std::size_t toSamples(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * SoundSynth::kSampleRate));
}

// xorshift32: tiny, fast, and the same on every compiler, unlike the
// standard distributions.
inline float nextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// One tone as SoundSynth mixes it: its whole length in samples, its pitch
// transposition and its final level.
struct Voice {
    const Tone& tone;
    std::size_t count;
    double pitchScale;
    double level;
};

// Mixes the voice's first `written` samples into `out`; the noise generator
// is the clip's own, so every noisy voice moves it on.
void mixVoice(const Voice& voice, float* out, std::size_t written, std::uint32_t& noise);

} // namespace game::synth
