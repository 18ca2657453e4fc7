#pragma once

#include <cstdint>

namespace engine {

class Engine;

// The drawing back end: called once per frame, after the routines.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void draw(Engine& engine) = 0;
};

// Draws nothing; for headless runs and tests.
class NullRenderer : public Renderer {
public:
    void draw(Engine&) override { ++framesDrawn; }
    std::uint64_t framesDrawn = 0;
};

} // namespace engine
