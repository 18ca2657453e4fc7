/*
 * Carries one sound's samples, shared read-only through AudioClipRef.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Sound data: mono floats in [-1, 1].
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    // 22050 samples at 44100 last 0.5; a rate of zero gives 0.
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

} // namespace engine
