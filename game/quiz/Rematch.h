#pragma once

#include "engine/core/Engine.h"

namespace game {

// "Practise my tricky ones": a game of the facts the schedule (TrickyFacts)
// has due, offered on the results panel and the selection screen.
class Rematch {
public:
    // Whether a rematch is offered now: some fact is due.
    static bool offered(engine::Engine& engine);
    // Readies the program's GameState for a rematch: its pool as onlyFacts,
    // the pool's tables as timeTables, no tip. With nothing due the facts
    // already there stay (a "Play again" once every fact has moved on asks
    // them once more); false when there are none either.
    static bool prepare(engine::Engine& engine);
};

} // namespace game
