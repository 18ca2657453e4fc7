#pragma once

#include <cstdint>

namespace app {

// How much memory this process holds now: what the system counts (resident
// set, now and at its peak) and what the program itself has allocated and
// not yet freed. Under AddressSanitizer freed blocks wait in its quarantine
// and its shadow memory is resident too, so there the resident figures say
// little and the allocated figure comes from the sanitizer's own count.
struct MemoryUse {
    std::int64_t rssKb = -1;     // -1 when the system does not say
    std::int64_t peakRssKb = -1;
    std::int64_t heapBytes = -1;

    static MemoryUse now();
    // True in a build with AddressSanitizer.
    static bool sanitized();
};

} // namespace app
