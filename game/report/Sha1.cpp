/*
 * Hashes a message with SHA-1 in blocks of 64 bytes. update gathers bytes in block_ and compresses
 * it whenever it fills, so between calls blockUsed_ stays below 64. digest writes the padding and
 * length into the same block, compresses it and turns h_ into bytes. Nothing sets h_ back
 * afterwards, so one object serves one message.
 */
#include "game/report/Sha1.h"

namespace game {

namespace {

// n must lie between 1 and 31: at 0 the right shift would be by 32, which is undefined for a
// 32-bit value.
std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

} // namespace

void Sha1::update(std::string_view bytes) {
    for (char c : bytes) {
        block_[blockUsed_++] = std::uint8_t(c);
        if (blockUsed_ == block_.size()) compressBlock();
    }
    messageBytes_ += bytes.size();
}

Sha1::Digest Sha1::digest() {
    // The padding goes straight into block_ and not through update, so messageBytes_ counts the
    // message alone.
    const std::uint64_t messageBits = messageBytes_ * 8;
    // A one bit, zeros up to 8 bytes short of a block's end, then the
    // length: a second block when fewer than 9 bytes are left in this one.
    block_[blockUsed_++] = 0x80;
    // With 55 bytes pending, the 0x80 makes 56 and the length still fits. With 56 it makes 57, so
    // this block is filled up and the length goes into the next.
    if (blockUsed_ > block_.size() - 8) {
        while (blockUsed_ < block_.size()) block_[blockUsed_++] = 0;
        compressBlock();
    }
    while (blockUsed_ < block_.size() - 8) block_[blockUsed_++] = 0;
    for (int i = 7; i >= 0; --i) block_[blockUsed_++] = std::uint8_t(messageBits >> (8 * i));
    compressBlock();
    Digest out{};
    // The words go out high byte first: byte 5 is h_[1] shifted right by 16.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::uint8_t(h_[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

Sha1::Digest Sha1::of(std::string_view bytes) {
    Sha1 sha;
    sha.update(bytes);
    return sha.digest();
}

void Sha1::compressBlock() {
    std::array<std::uint32_t, 80> w{};
    for (std::size_t t = 0; t < 16; ++t)
        w[t] = std::uint32_t(block_[4 * t]) << 24 | std::uint32_t(block_[4 * t + 1]) << 16 |
               std::uint32_t(block_[4 * t + 2]) << 8 | std::uint32_t(block_[4 * t + 3]);
    for (std::size_t t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
    for (std::size_t t = 0; t < 80; ++t) {
        std::uint32_t f = 0, k = 0;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        // The sums wrap modulo 2^32, as SHA-1 requires, so these must stay unsigned 32-bit values.
        const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    blockUsed_ = 0;
}

} // namespace game
