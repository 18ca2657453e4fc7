#pragma once

#include <vector>

namespace game {

// What the game controller shares with every screen for the whole run: the
// selected tables and the flags between the answer boxes, the coins, the
// controller and the ad manager. One per running program (engine.state<>),
// never a global, so that many programs can run side by side in the tests.
struct GameState {
    std::vector<int> timeTables;
    int correctBoxPos = 0;
    bool newQuestion = false;
    bool zombieSpawned = false;
    bool updateCoinsBool = false;
    bool showAnAd = false;
};

} // namespace game
