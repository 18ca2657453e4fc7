#pragma once

#include <cstdint>

namespace engine {

// The program's one seeded source of randomness (xoshiro256**, seeded
// through splitmix64). The same seed gives the same game.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Uniform integer in [a, b): b is never drawn. Gives a when b <= a.
    int range(int a, int b);
    // Uniform real in [a, b]: both ends can be drawn.
    float range(float a, float b);

    std::uint64_t next();

private:
    std::uint64_t s_[4];
};

} // namespace engine
