/*
 * Reports a broken limit on standard error, flushed because abort need not flush streams.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void checkFailed(const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken limit: %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
