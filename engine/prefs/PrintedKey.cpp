/*
 * Escapes a key byte by byte so that it fits on one line of text.
 */
#include "engine/prefs/PrintedKey.h"

namespace engine {

std::string printedKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string printed;
    printed.reserve(key.size());
    for (const char c : key) {
        // Unsigned, so that bytes from 0x80 up don't turn negative and pass for control characters
        // below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            printed += "\\\\";
        } else if (c == '\n') {
            printed += "\\n";
        } else if (c == '\r') {
            printed += "\\r";
        } else if (c == '\t') {
            printed += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            printed += "\\x";
            // High half first: 0x1b gives 1, then b.
            printed += kHex[byte >> 4];
            printed += kHex[byte & 15];
        } else {
            printed += c;
        }
    }
    return printed;
}

} // namespace engine
