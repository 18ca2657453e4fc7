/*
 * Reads the stored answers and the games-played count to tell whether a rematch can be offered,
 * and writes the chosen facts into the shared GameState.
 */
#include "game/quiz/Rematch.h"

#include "engine/prefs/PrefsStore.h"
#include "game/quiz/StrategySets.h"
#include "game/quiz/TrickyFacts.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"

#include <utility>

namespace game {

bool Rematch::offered(engine::Engine& engine) {
    const auto& prefs = engine.prefs();
    return !TrickyFacts::dueFacts(prefs.answers(), prefs.getInt(StoredKeys::kGamesPlayed)).empty();
}

bool Rematch::prepare(engine::Engine& engine) {
    const auto& prefs = engine.prefs();
    GameState& s = engine.state<GameState>();
    std::vector<TrickyFacts::Fact> pool = TrickyFacts::rematchPool(
        prefs.answers(), prefs.getInt(StoredKeys::kGamesPlayed), engine.wallClock().nowMs());
    // Without the rematch flag, onlyFacts may belong to another kind of game, so it is not reused.
    if (pool.empty() && !s.rematch) return false;
    if (pool.empty()) pool = s.onlyFacts;
    if (pool.empty()) return false;
    s.rematch = true;
    // Must come before the move below, which empties pool.
    s.timeTables = tablesOf(pool);
    s.onlyFacts = std::move(pool);
    s.tip.clear();
    return true;
}

} // namespace game
