#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <array>
#include <cstdint>

namespace game {

// How well a child knows one fact, from the first tries of its last three
// questions.
enum class FactLevel {
    NotSeen,      // never asked
    Learning,     // one of the last three first tries was wrong
    RightButSlow, // all right, but fewer than three, or one took 3 s or more of thinking
    Fluent,       // three right first tries, each under 3 s of thinking
    Fading,       // fluent, but not asked for 14 days
};

// What the report card tells of one fact.
struct FactSummary {
    std::int32_t table = 0;
    std::int32_t factor = 0;
    FactLevel level = FactLevel::NotSeen;
    // Questions met, and how many were right at the first try: folded rows included.
    std::int32_t questions = 0;
    std::int32_t rightFirst = 0;
    // Thinking time of the right first tries: the quickest ever, and the
    // median of those still in the record; -1 when there is none.
    std::int32_t bestThinkMs = -1;
    std::int32_t typicalThinkMs = -1;
    // When it was last asked (Unix ms), 0 if never.
    std::int64_t lastAskedMs = 0;
};

class Mastery {
public:
    static constexpr std::int32_t kFirstTable = 1;
    static constexpr std::int32_t kLastTable = 12;
    static constexpr std::int32_t kLastFactor = 12;
    static constexpr int kFacts = 12 * 13;
    static constexpr std::int32_t kFluentThinkMs = 3000;
    static constexpr std::int64_t kFadingAfterMs = 14LL * 24 * 60 * 60 * 1000;
    // How many of the newest questions judge a fact.
    static constexpr int kQuestionsJudged = 3;

    // Table t (1 to 12) and factor f (0 to 12) are fact (t - 1) * 13 + f.
    static int factIndex(std::int32_t table, std::int32_t factor) { return (table - 1) * 13 + factor; }
    static bool isFact(std::int32_t table, std::int32_t factor) {
        return table >= kFirstTable && table <= kLastTable && factor >= 0 && factor <= kLastFactor;
    }

    // Every fact's summary, in fact order, as of nowMs (Unix ms).
    static std::array<FactSummary, kFacts> summarise(const engine::AnswerRecord& record, std::int64_t nowMs);
};

} // namespace game
