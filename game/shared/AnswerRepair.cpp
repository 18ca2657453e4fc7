/*
 * Checks the stored answers and the practice boxes against the rules the game writes them by, then
 * removes or redates what breaks them. Both repairs first only read and collect, then write inside
 * one transaction, then log a single warning; with nothing collected they return before opening
 * the transaction. faultOf judges one row without touching the store, and describe supplies the
 * words for the answer warning.
 */
#include "game/shared/AnswerRepair.h"

#include "engine/prefs/PrefsTransaction.h"
#include "game/quiz/AnswerRecorder.h"
#include "game/quiz/Mastery.h"
#include "game/quiz/TrickyFacts.h"
#include "game/shared/StoredKeys.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {
// Lists the faults in enum order without None, so the fault with enum value n sits at index n - 1;
// repair counts and describes by that index. A new fault must take the same place in both, or the
// warning names the wrong one.
constexpr std::array kFaults = {AnswerRepair::Fault::Fact,         AnswerRepair::Fault::Picked,
                                AnswerRepair::Fault::Attempt,      AnswerRepair::Fault::Judgement,
                                AnswerRepair::Fault::NegativeTime, AnswerRepair::Fault::ThinkAboveRaw,
                                AnswerRepair::Fault::RawTooLong,   AnswerRepair::Fault::Future};
} // namespace

AnswerRepair::Fault AnswerRepair::faultOf(const engine::AnswerRow& row, std::int64_t nowMs) {
    if (!Mastery::isFact(row.table, row.factor)) return Fault::Fact;
    // A wrong box shows the table times 1 to 12, the right one times the factor.
    if (row.picked < 0 || row.picked > Mastery::kLastFactor || (!row.right && row.picked == 0)) return Fault::Picked;
    if (row.attempt < 1) return Fault::Attempt;
    // For 7 times 8, a picked 8 marked wrong fails here, and so does a picked 5 marked right.
    if (row.right != (row.picked == row.factor)) return Fault::Judgement;
    if (row.rawMs < 0 || row.thinkMs < 0 || row.gameMs < 0) return Fault::NegativeTime;
    if (row.thinkMs > row.rawMs) return Fault::ThinkAboveRaw;
    if (row.rawMs > AnswerRecorder::kLongestMs) return Fault::RawTooLong;
    if (row.wallMs > nowMs + kFutureSlackMs) return Fault::Future;
    return Fault::None;
}

std::string_view AnswerRepair::describe(Fault fault) {
    switch (fault) {
    case Fault::None: return "sound";
    case Fault::Fact: return "a fact outside the tables 1 to 12 and factors 0 to 12";
    case Fault::Picked: return "a picked factor no box shows";
    case Fault::Attempt: return "a try numbered below 1";
    case Fault::Judgement: return "right or wrong against the picked factor";
    case Fault::NegativeTime: return "a time below 0";
    case Fault::ThinkAboveRaw: return "more thinking time than time";
    case Fault::RawTooLong: return "a time over 24 hours";
    case Fault::Future: return "a date in the future";
    }
    return "";
}

std::size_t AnswerRepair::repair(engine::PrefsStore& store, engine::Log& log, std::int64_t nowMs) {
    // Rows are removed after the loop, so the record does not change while it is being walked.
    std::vector<std::int64_t> dropped;
    std::array<std::size_t, kFaults.size()> counts{};
    for (const engine::AnswerRow& row : store.answers().rows()) {
        const Fault fault = faultOf(row, nowMs);
        if (fault == Fault::None) continue;
        dropped.push_back(row.id);
        ++counts[std::size_t(fault) - 1];
    }
    if (dropped.empty()) return 0;
    {
        engine::PrefsTransaction scope(store);
        store.removeAnswers(dropped);
    }
    std::string line = "The answer record held " + std::to_string(dropped.size()) +
                       (dropped.size() == 1 ? " row" : " rows") + " the game never writes, now dropped:";
    // The first fault follows a space and later ones a comma, as in "now dropped: 2 with a time
    // below 0, 1 with a date in the future."
    const char* separator = " ";
    for (std::size_t k = 0; k < kFaults.size(); ++k) {
        if (counts[k] == 0) continue;
        line += separator + std::to_string(counts[k]) + " with " + std::string(describe(kFaults[k]));
        separator = ", ";
    }
    log.warn(line + ".");
    return dropped.size();
}

std::size_t AnswerRepair::repairBoxes(engine::PrefsStore& store, engine::Log& log) {
    // Needs the count already mended by StoredKeys::repair: against a count of -4, a box from game
    // 0 would be dated to game -4.
    const std::int32_t games = store.getInt(StoredKeys::kGamesPlayed);
    std::vector<engine::AnswerRecord::Fact> dropped;
    std::vector<std::pair<engine::AnswerRecord::Fact, engine::FactBox>> redated;
    for (const auto& [fact, box] : store.answers().boxes()) {
        // A box that fails here is dropped even when its date is wrong too, so a fact lands in at
        // most one list and is counted once. With 12 games played, box 3 dated 15 stays box 3 and
        // is dated 12; one dated 12 is left alone.
        if (!Mastery::isFact(fact.first, fact.second) || box.box < TrickyFacts::kFirstBox ||
            box.box > TrickyFacts::kLearntBox)
            dropped.push_back(fact);
        else if (box.sinceGame > games)
            redated.push_back({fact, {box.box, games}});
    }
    if (dropped.empty() && redated.empty()) return 0;
    {
        engine::PrefsTransaction scope(store);
        for (const auto& fact : dropped) store.removeFactBox(fact);
        for (const auto& [fact, box] : redated) store.setFactBox(fact, box);
    }
    const std::size_t mended = dropped.size() + redated.size();
    std::string line = "The practice schedule held " + std::to_string(mended) +
                       (mended == 1 ? " box" : " boxes") + " the game never writes:";
    if (!dropped.empty())
        line += " " + std::to_string(dropped.size()) + " for no fact or outside boxes 1 to 5, now dropped";
    if (!redated.empty()) {
        const std::string game = "game " + std::to_string(games);
        line += std::string(dropped.empty() ? " " : "; ") + std::to_string(redated.size()) + " dated after " + game +
                ", the last played, now dated to it";
    }
    log.warn(line + ".");
    return mended;
}

} // namespace game
