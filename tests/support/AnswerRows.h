#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <cstdint>

namespace testsupport {

// A butted box as the game records it: right when the box showed the
// question's own product, a thinking time only on the question's first try,
// and the run and jump on top of it.
inline engine::AnswerRow answerRow(std::int32_t table, std::int32_t factor, std::int32_t picked, std::int32_t attempt,
                                   std::int32_t thinkMs, std::int64_t wallMs) {
    engine::AnswerRow row;
    row.wallMs = wallMs;
    // Some game time that differs from row to row, so a column mixed up shows.
    row.gameMs = 40'000 + wallMs % 9973;
    row.table = table;
    row.factor = factor;
    row.picked = picked;
    row.right = picked == factor;
    row.attempt = attempt;
    row.thinkMs = attempt == 1 ? thinkMs : 0;
    row.rawMs = thinkMs + 1800;
    return row;
}

} // namespace testsupport
