#pragma once

#include "engine/core/Engine.h"

#include <cstdint>
#include <string>

namespace game {

// The report card as one picture to print or keep: the game's name and the
// date, every table's record as the card shows it, the facts' heat map as
// its page shows it, and the total of questions. Read from engine.prefs()
// and dated by engine.wallClock(), on plain paper, with nothing to press.
// Laid out in the 1280 x 720 reference layout like every screen.
void buildReportPicture(engine::Engine& engine);

// The name of the screen that builds it, for an engine of its own.
inline constexpr const char* kReportPictureScreen = "Report picture";

// The local date of Unix time `ms`, as "2027-01-03".
std::string reportDate(std::int64_t ms);

} // namespace game
