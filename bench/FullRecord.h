#pragma once

#include "engine/core/Random.h"
#include "engine/prefs/AnswerRecord.h"

#include <cstdint>

namespace bench {

// A full record, as a child who has played for months leaves it: the 20,000
// rows the record keeps over every fact, some wrong and tried again, and the
// older ones folded into totals. Its newest row is a day before kFullRecordNow.
inline constexpr std::int64_t kFullRecordNow = 1'800'000'000'000;

template <class Add>
void fillFullRecord(Add add) {
    engine::Random random(7);
    std::int64_t wallMs = kFullRecordNow - 200LL * 24 * 60 * 60 * 1000;
    const std::int64_t lastMs = kFullRecordNow - 24LL * 60 * 60 * 1000;
    const std::size_t questions = engine::AnswerRecord::kKept + 3000;
    for (std::size_t i = 0; i < questions; ++i) {
        engine::AnswerRow row;
        row.table = random.range(1, 13);
        row.factor = random.range(0, 13);
        row.right = random.range(0, 10) < 8;
        row.attempt = 1;
        row.thinkMs = random.range(200, 6000);
        row.rawMs = row.thinkMs + 1500;
        wallMs += (lastMs - wallMs) / std::int64_t(questions - i);
        row.wallMs = wallMs;
        add(row);
        if (!row.right) {
            // The next box butted at the same question.
            row.attempt = 2;
            row.right = true;
            add(row);
        }
    }
}

} // namespace bench
