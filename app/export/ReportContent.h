#pragma once

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <string>

namespace app {

// What the exports write, from a store's answer record as it stands: the
// command line's exports and the parents' button write the same bytes.
struct ReportContent {
    // The rows and the 156 facts' summaries as of nowMs (Unix ms).
    static std::string csv(const engine::PrefsStore& store, std::int64_t nowMs);
    // One xAPI statement per row.
    static std::string xapi(const engine::PrefsStore& store);
};

} // namespace app
