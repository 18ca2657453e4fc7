#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// What the game controller shares with every screen for the whole run: the
// selected tables and the flags between the answer boxes, the coins, the
// controller and the ad manager. One per running program (engine.state<>),
// never a global, so that many programs can run side by side in the tests.
struct GameState {
    std::vector<int> timeTables;
    // When a strategy set is played: the only facts its games ask, each a
    // table (one of timeTables) and a factor, and the tip shown while they
    // are played. Empty for a plain game of the selected tables, which asks
    // every factor 0 to 12 as always.
    std::vector<std::pair<int, int>> onlyFacts;
    std::string tip;
    // The game is a rematch of the tricky facts: each start (a "Play again"
    // too) asks the facts due then, put into onlyFacts and timeTables by
    // Rematch::prepare. The selection screen ends it.
    bool rematch = false;
    // The slot 0 to 3 of the right answer on show. A game sets kNoQuestion
    // while it shows no question, so that no box is judged at all.
    static constexpr int kNoQuestion = -1;
    int correctBoxPos = 0;
    bool newQuestion = false;
    bool zombieSpawned = false;
    bool updateCoinsBool = false;
    bool showAnAd = false;
};

} // namespace game
