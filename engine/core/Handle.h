#pragma once

#include <cstdint>

namespace engine {

// Names a scene object by slot and generation. A slot is reused after its
// object is removed, with a new generation, so an old handle never reaches
// the newcomer.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never a live generation

    bool isNull() const { return generation == 0; }
    friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

} // namespace engine
