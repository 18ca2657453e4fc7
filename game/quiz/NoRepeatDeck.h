#pragma once

#include "engine/core/Engine.h"

#include <optional>
#include <utility>
#include <vector>

namespace game {

// The questions of a game with "noRepeats" on: dealt like a shuffled deck,
// so no fact comes again before every fact of the game has come once, and
// never the same fact twice in a row. A game longer than its facts deals
// them again, the facts of factors 2 to 12 first, since × 0 and × 1 teach
// little the second time.
class NoRepeatDeck {
public:
    using Fact = std::pair<int, int>; // table, factor

    // The fact asked last in this run, across games: the first question of
    // "Play again" must not be the one just answered. One per program.
    struct LastFact {
        std::optional<Fact> fact;
    };

    // The game's facts: `onlyFacts` of the tables in `tables` when any,
    // else every table of `tables` times 0 to 12.
    NoRepeatDeck(const std::vector<int>& tables, const std::vector<Fact>& onlyFacts);

    // The next fact, drawn through the engine's randomness. A fact that will
    // be asked is kept as the program's last fact; one drawn only to fill
    // the boxes behind the results panel is not.
    Fact draw(engine::Engine& engine, bool asked = true);

    const std::vector<Fact>& facts() const { return facts_; }

private:
    // Puts the next deal into the pile still to come.
    void refill();
    // The places in the pile of the facts other than `last`.
    std::vector<std::size_t> notLast(const std::optional<Fact>& last) const;
    // Takes one of those places' facts out of the pile, drawn at random.
    Fact take(engine::Engine& engine, const std::vector<std::size_t>& pick);

    std::vector<Fact> facts_;
    std::vector<Fact> toCome_;
    // What is left of a deal one fact of which came early, dealt next.
    std::vector<Fact> nextDeal_;
    // Whether the next refill deals the facts of factors 2 to 12 (else the rest).
    bool favouredNext_ = false;
    bool dealtOnce_ = false;
};

} // namespace game
