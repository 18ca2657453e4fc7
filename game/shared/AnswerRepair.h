#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/AnswerRecord.h"
#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

// Drops, at start, the rows of the answer record that the game itself never
// writes (an edit, a damaged disk, a clock gone wrong), so the report card
// never judges a fact by them. Beside StoredKeys::repair, which mends the keys.
class AnswerRepair {
public:
    // What makes a row one the game could not have written; a row counts
    // under the first that applies.
    enum class Fault {
        None,
        Fact,         // a table outside 1..12 or a factor outside 0..12
        Picked,       // a picked factor no box shows: below 0, above 12, or 0 on a wrong box
        Attempt,      // a try before the first
        Judgement,    // right, but the picked factor is not the question's, or the other way round
        NegativeTime, // a raw, thinking or game time below 0
        ThinkAboveRaw,
        RawTooLong,   // longer than the recorder ever keeps
        Future,       // written after now, beyond the clock's slack
    };
    // How far ahead of now a row's date may be: a clock that ran fast and
    // was set right, or one that took local time for universal time (14 h at
    // most), wrote real rows. A day is small beside the 14 days after which
    // a fact fades, and a damaged date is mostly years off.
    static constexpr std::int64_t kFutureSlackMs = 24LL * 60 * 60 * 1000;

    static Fault faultOf(const engine::AnswerRow& row, std::int64_t nowMs);
    static std::string_view describe(Fault fault);

    // Drops every faulty row in one transaction and logs one warning naming
    // how many went and why; nothing is logged when all are sound. Returns
    // how many rows went.
    static std::size_t repair(engine::PrefsStore& store, engine::Log& log, std::int64_t nowMs);

    // The same for the tricky facts' schedule, after StoredKeys::repair: a
    // box for no fact, or outside 1 to 5, goes; a box dated after the games
    // played so far (which would never come due) is dated to the last game.
    // One warning for all of them; returns how many were mended.
    static std::size_t repairBoxes(engine::PrefsStore& store, engine::Log& log);
};

} // namespace game
