#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A 128-bit id, written the usual way: 8-4-4-4-12 lower-case hex digits.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // The written form (either case); nothing for anything else.
    static std::optional<Uuid> parse(std::string_view text);
    // The name-based id of version 5 (SHA-1): the same namespace and name
    // give the same id on every machine, every time.
    static Uuid nameBased(const Uuid& nameSpace, std::string_view name);
    std::string text() const;

    bool operator==(const Uuid&) const = default;
};

} // namespace game
