#pragma once

#include "engine/core/Ref.h"
#include "engine/render/UIText.h"

#include <array>

namespace game {

// Twelve rows of four labels: table, correct answers, questions asked and
// percentage. Row i is element i of each column.
struct StatisticsTable {
    static constexpr int kRows = 12;
    using Column = std::array<engine::Ref<engine::UIText>, kRows>;

    Column timeTable;
    Column numCorrect;
    Column quesAsked;
    Column Percentage;
};

} // namespace game
