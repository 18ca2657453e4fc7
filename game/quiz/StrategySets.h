#pragma once

#include "engine/core/Random.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace game {

// A fact as GameState keeps it: {table, factor}.
using Fact = std::pair<int, int>;

// A few tables or facts that share one way of working them out, played
// together with a tip that holds for every fact of the set.
struct StrategySet {
    enum class Kind {
        Tables,      // every factor 0 to 12 of `tables`
        Squares,     // a x a for a = 1 to 12
        TurnArounds, // the chosen tables' facts, each with its turn-around
    };
    Kind kind;
    const char* name; // English; shown through engine::tr
    const char* tip;  // English; shown through engine::tr
    std::vector<int> tables;
};

inline constexpr int kStrategySetCount = 5;
// In the order the panel lists them.
const std::array<StrategySet, kStrategySetCount>& strategySets();

// What picking a set hands the game: the tables that light (ascending) and
// the only facts it asks, empty when it asks every factor of those tables.
struct SetChoice {
    std::vector<int> tables;
    std::vector<Fact> onlyFacts;
};

// `chosen` are the tables the child had picked; only the turn-arounds use
// them. Turn-arounds of no table are no game: the choice comes back with no
// tables, and the screen asks for tables first. A fact and its turn-around
// stand side by side in onlyFacts, a x b before b x a.
SetChoice chooseSet(const StrategySet& set, const std::vector<int>& chosen);

// Every fact a game of the choice can ask.
std::vector<Fact> factsOf(const SetChoice& choice);

// The tables `facts` are asked from, each once, ascending: the tables that
// light for a game of just those facts.
std::vector<int> tablesOf(const std::vector<Fact>& facts);

// Draws the questions of a set's game from its facts. A fact whose
// turn-around is among them too is followed by that turn-around, so the
// two are seen one after the other; every other question is one draw
// among all the facts.
class SetDraw {
public:
    // The next fact, or nothing when no fact has its table in `tables`
    // (then the game draws as it does without a set).
    std::optional<Fact> next(engine::Random& random, const std::vector<Fact>& facts, const std::vector<int>& tables);

private:
    std::optional<Fact> turnAround_;
};

} // namespace game
