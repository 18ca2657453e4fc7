#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <cstdint>
#include <string>

namespace game {

// The one sentence the results panel adds to "Well done!": something true of
// the game just played, told kindly. The first that applies, in this order
// (good news first, and the most particular good news before the broader):
//   1. NowFluent: a fact asked in this game became fluent with its rows,
//      "You know 7 × 8 now!";
//   2. BestTable: a table's share of right first tries beats every earlier
//      game's, "Your best 7 times table yet!";
//   3. GettingEasier: a fact went from learning to right every time (not yet
//      quick), "7 × 8 is getting easier!";
//   4. TryAgain: the fact missed most in this game, else one still being
//      learnt, "Next time, try 7 × 8 again.";
//   5. Fallback: "Every game makes your tables stronger!".
// Among several facts the one met last in the game is told: it is the one
// the child remembers.
enum class ResultsWordsKind { NowFluent, BestTable, GettingEasier, TryAgain, Fallback };

struct ResultsWordsChoice {
    ResultsWordsKind kind = ResultsWordsKind::Fallback;
    // The fact told of (factor 0 for a table), 0 for the fallback.
    std::int32_t table = 0;
    std::int32_t factor = 0;
    std::string text;
};

class ResultsWords {
public:
    // A table's best game needs this many questions of it, in this game and
    // in each earlier game it is measured against: fewer say little.
    static constexpr std::int32_t kFewestForBest = 5;
    // Within one game the next question shows in the frame of the right
    // answer, or 1.5 s later in calm play; a new game takes a results panel
    // and a screen load. The game's clock stands still in a pause.
    static constexpr std::int64_t kLongestGapInAGameMs = 2500;
    // The rounding of rows' milliseconds may put a question a hair before
    // the answer that raised it.
    static constexpr std::int64_t kClockSlackMs = 50;

    // The game is the rows with an id of firstRowId or more; nowMs (Unix ms)
    // judges the facts' levels before and after them.
    static ResultsWordsChoice choose(const engine::AnswerRecord& record, std::int64_t firstRowId, std::int64_t nowMs);

    // Whether `row` can only be the first of a game, following `previous`:
    // a new question after a wrong box (the old one was left), or one shown
    // too long after the previous butt by the game's clock, or before it (a
    // new run of the program starts its clock again).
    static bool startsGame(const engine::AnswerRow& previous, const engine::AnswerRow& row);
};

} // namespace game
