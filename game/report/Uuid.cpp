/*
 * Converts 16-byte ids to and from their 36-character text, and derives an id from a namespace and
 * a name. parse and text share one set of dash positions, so what text writes, parse reads back to
 * the same bytes. nameBased hashes the namespace's bytes and then the name, and keeps the first 16
 * of the 20 digest bytes.
 */
#include "game/report/Uuid.h"

#include "game/report/Sha1.h"

#include <cstddef>

namespace game {

namespace {

constexpr std::array<std::size_t, 4> kDashesAt{8, 13, 18, 23};
constexpr std::size_t kTextLength = 36;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDashAt(std::size_t i) {
    for (std::size_t at : kDashesAt)
        if (at == i) return true;
    return false;
}

} // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    Uuid out;
    // Counts hex digits, not characters: 36 characters less 4 dashes leave 32 digits, which fill
    // the 16 bytes exactly.
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDashAt(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0) return std::nullopt;
        std::uint8_t& byte = out.bytes[nibble / 2];
        // The high nibble comes first: "5f" stores 0x50, then 0x50 | 0x0F gives 0x5F.
        byte = std::uint8_t(nibble % 2 == 0 ? value << 4 : byte | value);
        ++nibble;
    }
    return out;
}

Uuid Uuid::nameBased(const Uuid& nameSpace, std::string_view name) {
    Sha1 sha;
    sha.update(std::string_view(reinterpret_cast<const char*>(nameSpace.bytes.data()), nameSpace.bytes.size()));
    sha.update(name);
    const Sha1::Digest digest = sha.digest();
    Uuid out;
    for (std::size_t i = 0; i < out.bytes.size(); ++i) out.bytes[i] = digest[i];
    // The version (5) in the high nibble of byte 6, the variant (binary 10)
    // in the top bits of byte 8.
    out.bytes[6] = std::uint8_t((out.bytes[6] & 0x0F) | 0x50);
    out.bytes[8] = std::uint8_t((out.bytes[8] & 0x3F) | 0x80);
    return out;
}

std::string Uuid::text() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(kTextLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // out.size() is the position the next character will take. After four bytes it is 8, so
        // the first dash goes in there.
        if (isDashAt(out.size())) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace game
