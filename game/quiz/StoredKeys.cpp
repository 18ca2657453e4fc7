/*
 * Holds the list of stored preference keys and two small writes to the store. The list is built on
 * the first call and handed out by reference afterwards, so callers share one unchanging copy. One
 * write leaves an existing value alone, the other adds one to a count.
 */
#include "game/quiz/StoredKeys.h"

#include <limits>

namespace game {

const std::vector<StoredKey>& StoredKeys::all() {
    static const std::vector<StoredKey> keys = [] {
        std::vector<StoredKey> k = {
            {"coins", 20, "GameManager"},
            {"currentLevel", 0, "GameManager"},
            {"pointsCounter", 0, "GameManager"},
            {"maxScore", 5, "GameManager"},
            {"corrCount", std::nullopt, "GameManager"},
        };
        for (int t = 1; t <= 12; ++t) k.push_back({corr(t), 0, "GameManager"});
        for (int t = 1; t <= 12; ++t) k.push_back({totQues(t), 0, "GameManager"});
        k.push_back({"music", 1, "soundButtonController"});
        k.push_back({"effect", 1, "soundButtonController"});
        k.push_back({"tutorial", 0, "tutorialManager"});
        for (const char* window : {kWindowWidth, kWindowHeight, kWindowFullscreen})
            k.push_back({window, std::nullopt, "WindowPrefs (the program's window)"});
        return k;
    }();
    return keys;
}

// A key already there keeps its value, even 0, so calling this again never puts a player's saved
// number back to the start.
void StoredKeys::createIfMissing(engine::PrefsStore& store, std::string_view key, std::int32_t value) {
    if (!store.hasKey(key)) store.setInt(key, value);
}

void StoredKeys::increment(engine::PrefsStore& store, std::string_view key) {
    const std::int32_t v = store.getInt(key);
    // A count that reached the top stays there rather than turning negative.
    store.setInt(key, v == std::numeric_limits<std::int32_t>::max() ? v : v + 1);
}

} // namespace game
