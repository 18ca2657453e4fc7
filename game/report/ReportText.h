#pragma once

#include <cstdint>
#include <string>

namespace game {

// Texts both exports write the same way.
class ReportText {
public:
    // Unix ms as ISO 8601 UTC to the millisecond: "2027-01-03T13:56:25.123Z".
    // A year outside 0 to 9999 (only a faulty clock gives one) is written
    // with a sign and six digits, as ISO 8601's expanded form allows.
    static std::string utcTime(std::int64_t unixMs);
    // "7 × 8", with the multiplication sign U+00D7.
    static std::string factName(std::int32_t table, std::int32_t factor);
};

} // namespace game
