#pragma once

#include "game/layouts/LayoutKit.h"
#include "game/shared/StatisticsTable.h"

namespace game {

// Column headings and twelve rows of four labels inside `panel`, starting at
// `top` (relative to the panel), the columns centred on `columnsX`.
StatisticsTable statisticsRows(LayoutKit& kit, engine::GameObject& panel, float top, float rowHeight,
                               const float (&columnsX)[4], float fontSize);

} // namespace game
