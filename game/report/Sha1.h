#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

// SHA-1 as FIPS 180-4 describes it. Only the name-based ids of the exported
// statements use it: it is no guard against anyone forging a collision.
class Sha1 {
public:
    using Digest = std::array<std::uint8_t, 20>;

    // Bytes may come in pieces of any size; digest() ends the message.
    void update(std::string_view bytes);
    Digest digest();

    static Digest of(std::string_view bytes);

private:
    void compressBlock();

    std::array<std::uint32_t, 5> h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<std::uint8_t, 64> block_{};
    std::size_t blockUsed_ = 0;
    std::uint64_t messageBytes_ = 0;
};

} // namespace game
