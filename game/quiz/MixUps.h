#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Every box for table t shows a multiple of t, so a wrong box butted at
// t x f is t x picked: the child took one fact for another. Picking the
// next multiple up or down is a slip of counting; a farther one is a fact
// not yet known.
enum class MixUpKind {
    NeighbourStep, // |picked - factor| == 1
    FartherStep,   // more than one step away
};

// One fact taken for another, as often as it happened.
struct MixUp {
    std::int32_t table = 0;
    std::int32_t factor = 0;
    std::int32_t picked = 0;
    std::int32_t count = 0;
    MixUpKind kind = MixUpKind::FartherStep;
    // The newest of those butts, Unix ms.
    std::int64_t lastWallMs = 0;

    bool operator==(const MixUp&) const = default;
};

// Read from the record's kept rows only: the folded totals do not say which
// box was butted. A right row, or one whose picked factor is the question's
// own, is never a mix-up.
class MixUps {
public:
    static constexpr std::int64_t kRecentMs = 30LL * 24 * 60 * 60 * 1000;
    static constexpr std::size_t kMostFrequent = 5;

    static MixUpKind kindOf(std::int32_t factor, std::int32_t picked);

    // Every wrong box butted at table x factor, one entry per picked factor,
    // most frequent first (ties: the most recent first, then the smaller
    // picked factor).
    static std::vector<MixUp> ofFact(const engine::AnswerRecord& record, std::int32_t table, std::int32_t factor);

    // Over every fact, the wrong boxes butted from nowMs - withinMs to nowMs
    // (both ends included), one entry per table, factor and picked factor,
    // the first `count` in the order of ofFact (then by table and factor).
    static std::vector<MixUp> mostFrequent(const engine::AnswerRecord& record, std::int64_t nowMs,
                                           std::int64_t withinMs = kRecentMs, std::size_t count = kMostFrequent);

    // "7 × 8: picked 7 × 7 = 49 (3 times), 7 × 6 = 42 (once)": the mix-ups
    // of table x factor in the order given, their own table and factor
    // unread; empty when there are none.
    static std::string describe(std::int32_t table, std::int32_t factor, const std::vector<MixUp>& mixUps);

    // "once", "twice", then "3 times".
    static std::string timesText(std::int32_t count);
    // "one step off" or "farther off", as a parent reads it.
    static std::string kindText(MixUpKind kind);
};

} // namespace game
