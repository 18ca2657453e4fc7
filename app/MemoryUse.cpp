/*
 * Fills one snapshot from two sources: the kernel's status text for the resident sizes, and a
 * counter chosen at compile time for the heap. A figure whose source is absent keeps its -1.
 */
#include "app/MemoryUse.h"

#include <fstream>
#include <sstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MJ_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MJ_ADDRESS_SANITIZER 1
#endif

#if defined(MJ_ADDRESS_SANITIZER)
#include <cstddef>
// Declared by hand: GCC ships the sanitizer runtime without this header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

bool MemoryUse::sanitized() {
#if defined(MJ_ADDRESS_SANITIZER)
    return true;
#else
    return false;
#endif
}

MemoryUse MemoryUse::now() {
    MemoryUse use;
    // If this file cannot be opened the loop body never runs.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        std::istringstream words(line);
        std::string name;
        // A line "VmRSS:   5120 kB" yields the name "VmRSS:" and 5120; the unit is left unread.
        std::int64_t kb = -1;
        words >> name >> kb;
        if (name == "VmRSS:") use.rssKb = kb;
        else if (name == "VmHWM:") use.peakRssKb = kb;
    }
#if defined(MJ_ADDRESS_SANITIZER)
    use.heapBytes = std::int64_t(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    // Large blocks are mapped on their own, apart from the arenas.
    const struct mallinfo2 info = mallinfo2();
    // The first term counts bytes in use in the arenas, the second the separately mapped ones.
    use.heapBytes = std::int64_t(info.uordblks + info.hblkhd);
#endif
    return use;
}

} // namespace app
