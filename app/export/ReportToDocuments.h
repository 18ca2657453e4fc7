#pragma once

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
class Log;
} // namespace engine

namespace app {

// The parents' area's "Save a report": the spreadsheet and the picture of
// the record as it stands, side by side in the user's documents folder
// (UserFolder::kDocuments, made if missing, never its parents), named after
// the day (ReportFiles). Answers in words for the grown-up: where they went,
// or why not; the log gets a line either way.
struct ReportToDocuments {
    // The environment's HOME and XDG_CONFIG_HOME (null when unset), passed
    // in so tests need no real home.
    using Environment = std::function<const char*(const char*)>;
    static Environment systemEnvironment();

    static std::string save(const engine::PrefsStore& store, std::int64_t nowMs, engine::Log& log,
                            const Environment& environment = systemEnvironment());

    // Gives the engine's parents' area its way to save (game::ReportSaving),
    // from `store` as it stands when pressed, dated by the engine's wall
    // clock. A game that plays itself never saves: its random hand could
    // reach the button, and a test run must not fill anyone's documents.
    static void offer(engine::Engine& engine, const engine::PrefsStore& store, bool playsItself,
                      Environment environment = systemEnvironment());
};

} // namespace app
