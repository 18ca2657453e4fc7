#pragma once

#include "engine/core/Random.h"
#include "engine/prefs/AnswerRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace game {

// The schedule behind "Practise my tricky ones": five boxes, as flash cards
// are kept. A fact enters box 1 at its first wrong first try. A right first
// try moves it up a box (once a game), a wrong one sends it back to box 1. A fact in
// boxes 1 to 4 comes due once enough games have been played since it came
// into its box (the game it moved in counts as the first); box 5 holds the
// facts learnt, which wait there until they are missed again. Every game
// with a first try counts, a plain one too. The boxes live in the answer
// record (engine::FactBox), the number of games in the stored key
// StoredKeys::kGamesPlayed.
class TrickyFacts {
public:
    using Fact = std::pair<int, int>; // table, factor
    static constexpr std::int32_t kFirstBox = 1;
    static constexpr std::int32_t kLearntBox = 5;
    // The games a fact in box 1, 2, 3 and 4 waits until it is due.
    static constexpr std::array<std::int32_t, 4> kGamesToWait{1, 2, 4, 8};
    // A rematch draws from at least this many facts where the record has them.
    static constexpr std::size_t kLeastPool = 4;

    // Where a first try at a fact leaves it: `now` is its box, if it has
    // one; `game` is the number of the game the try was in (1 for the
    // first game). Nothing when a fact that never had a box was right. A
    // fact moves up at most once a game: right again in the game it moved
    // in (or was missed in), it stays where it is.
    static std::optional<engine::FactBox> afterFirstTry(const std::optional<engine::FactBox>& now, bool right,
                                                        std::int32_t game);

    // Whether a fact in `box` is due after `gamesPlayed` games.
    static bool isDue(const engine::FactBox& box, std::int32_t gamesPlayed);

    // The due facts, the most missed first (wrong first tries over the whole
    // record, folded rows too), then the one seen least recently, then in
    // table and factor order.
    static std::vector<Fact> dueFacts(const engine::AnswerRecord& record, std::int32_t gamesPlayed);

    // What a rematch asks: the due facts in that order, then, while fewer
    // than kLeastPool, the child's slowest facts among those answered right
    // at a first try (the longest typical thinking time first) that are not
    // due. Empty when nothing is due: then there is no rematch to offer.
    static std::vector<Fact> rematchPool(const engine::AnswerRecord& record, std::int32_t gamesPlayed,
                                         std::int64_t nowMs);
};

// Draws a rematch's questions from its pool: the pool once in its order,
// then again and again shuffled, and never the same fact twice in a row
// unless the pool holds only one. `last` is the fact asked just before (the
// last game's, for the first question), if any. Nothing from an empty
// pool: the game then draws as it does without a rematch. A pool other than
// the last call's is dealt afresh, from its first fact.
class RematchDraw {
public:
    using Fact = TrickyFacts::Fact;
    std::optional<Fact> next(engine::Random& random, const std::vector<Fact>& pool, const std::optional<Fact>& last);

private:
    // The next round: the pool as given the first time, shuffled after.
    std::vector<Fact> round(engine::Random& random);

    // The pool being dealt, each fact once, and what is left of its round.
    std::vector<Fact> pool_;
    std::vector<Fact> toCome_;
    bool firstRound_ = true;
};

} // namespace game
