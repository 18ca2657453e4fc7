/*
 * Expands a 64-bit seed into four state words, steps them with xoshiro256**, and maps the output
 * to integer or real ranges. Each next() advances the same state, so results depend on the order
 * of draws.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::reseed(std::uint64_t seed) {
    // splitmix advances the local seed each time, so the words differ and cannot all be zero, a
    // state next() would never leave.
    for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can overflow int: -2000000000 to 2000000000 spans 4000000000.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Reject the top sliver so that every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::range(float a, float b) {
    // 24 bits over [0, 2^24 - 1] so that 0 and 1 are both reachable.
    const float u = static_cast<float>(next() >> 40) / 16777215.0f;
    return a + (b - a) * u;
}

} // namespace engine
