/*
 * Holds the table of stored keys and the rules their values must meet. The table is built once,
 * find searches it, and createIfMissing takes its defaults from there. repair works through the
 * values in a fixed order, because later checks compare against values that earlier ones have
 * already put right, and it writes through mend, which leaves a missing key alone.
 */
#include "game/shared/StoredKeys.h"

#include "engine/prefs/PrefsTransaction.h"

#include <cassert>
#include <limits>

namespace game {

namespace {

constexpr std::int32_t kFirstMaxScore = 5;
// The highest level whose "maxScore" (5 + level) still fits in 32 bits.
constexpr std::int32_t kHighestLevel = std::numeric_limits<std::int32_t>::max() - kFirstMaxScore;

// Writes the mended value of an existing key, saying what was wrong.
void mend(engine::PrefsStore& store, engine::Log& log, std::string_view key, std::int32_t value,
          std::string_view why) {
    const std::int32_t was = store.getInt(key);
    // A missing key reads as 0, so hasKey decides whether there is anything to mend; without it,
    // repair would create "maxScore" in an empty store.
    if (!store.hasKey(key) || was == value) return;
    store.setInt(key, value);
    log.warn("The stored \"" + std::string(key) + "\" was " + std::to_string(was) + ", which the game never writes (" +
             std::string(why) + "); it is now " + std::to_string(value) + ".");
}

void notNegative(engine::PrefsStore& store, engine::Log& log, std::string_view key) {
    if (store.getInt(key) < 0) mend(store, log, key, 0, "it is never below 0");
}

} // namespace

// Built on the first call and kept unchanged for the run, so the pointers find returns stay valid.
const std::vector<StoredKey>& StoredKeys::all() {
    static const std::vector<StoredKey> keys = [] {
        std::vector<StoredKey> k = {
            {kCoins, 20, "GameManager"},
            {kCurrentLevel, 0, "GameManager"},
            {kPointsCounter, 0, "GameManager"},
            {kMaxScore, kFirstMaxScore, "GameManager"},
            {kCorrCount, std::nullopt, "GameManager"},
            {kGamesPlayed, std::nullopt, "AnswerRecorder"},
        };
        for (int t = 1; t <= 12; ++t) k.push_back({corr(t), 0, "GameManager"});
        for (int t = 1; t <= 12; ++t) k.push_back({totQues(t), 0, "GameManager"});
        k.push_back({kMusic, 1, "soundButtonController"});
        k.push_back({kEffect, 1, "soundButtonController"});
        k.push_back({kTutorial, 0, "tutorialManager"});
        k.push_back({kAdsOff, 0, "parentsArea"});
        for (const char* setting : {kNoRepeats, kCalmPlay, kGameLength}) k.push_back({setting, 0, "parentsArea"});
        for (const char* window : {kWindowWidth, kWindowHeight, kWindowFullscreen})
            k.push_back({window, std::nullopt, "WindowPrefs (the program's window)"});
        return k;
    }();
    return keys;
}

const StoredKey* StoredKeys::find(std::string_view key) {
    for (const StoredKey& k : all())
        if (k.name == key) return &k;
    return nullptr;
}

void StoredKeys::createIfMissing(engine::PrefsStore& store, std::string_view key) {
    const StoredKey* entry = find(key);
    // The assert stops a debug build; with asserts compiled out, the next line leaves the store as
    // it was.
    assert(entry && entry->defaultValue && "only keys with a default in the table are created");
    if (!entry || !entry->defaultValue) return;
    if (!store.hasKey(key)) store.setInt(key, *entry->defaultValue);
}

void StoredKeys::increment(engine::PrefsStore& store, std::string_view key) {
    const std::int32_t v = store.getInt(key);
    // A count that reached the top stays there rather than turning negative.
    store.setInt(key, v == std::numeric_limits<std::int32_t>::max() ? v : v + 1);
}

void StoredKeys::repair(engine::PrefsStore& store, engine::Log& log) {
    engine::PrefsTransaction scope(store);
    // Negative counts go first: a level of -3 left in place would make "maxScore" 2 further down.
    for (const char* key : {kCoins, kCorrCount, kCurrentLevel, kPointsCounter, kGamesPlayed}) notNegative(store, log, key);
    for (int t = 1; t <= 12; ++t) {
        notNegative(store, log, corr(t));
        notNegative(store, log, totQues(t));
    }
    // With the level capped at 2147483642, 5 + level comes to at most 2147483647 and cannot
    // overflow below.
    if (store.getInt(kCurrentLevel) > kHighestLevel) {
        mend(store, log, kCurrentLevel, kHighestLevel, "a level above that leaves no room for its \"maxScore\"");
    }
    // Read again after the cap, since "maxScore" is worked out from the mended level.
    const std::int32_t level = store.getInt(kCurrentLevel);
    mend(store, log, kMaxScore, kFirstMaxScore + level, "it is always 5 + \"currentLevel\"");
    // A missing "maxScore" is created as 5 before it is first read.
    const std::int32_t maxScore = store.hasKey(kMaxScore) ? store.getInt(kMaxScore) : kFirstMaxScore;
    // At level 3 "maxScore" is 8, so a stored points count of 8 or 20 becomes 7.
    if (store.getInt(kPointsCounter) >= maxScore) {
        mend(store, log, kPointsCounter, maxScore - 1, "it stays below \"maxScore\"");
    }
    // A setting the parents' panel never offers reads as the plain game.
    for (const char* setting : {kNoRepeats, kCalmPlay}) {
        // A missing setting reads as 0, which passes, so it is not created here.
        const std::int32_t v = store.getInt(setting);
        if (v != 0 && v != 1) mend(store, log, setting, 0, "it is 0 or 1");
    }
    const std::int32_t length = store.getInt(kGameLength);
    if (length != 0 && length != 10 && length != 15 && length != 20) {
        mend(store, log, kGameLength, 0, "it is 0, 10, 15 or 20");
    }
    for (int t = 1; t <= 12; ++t) {
        // Both counts have been raised to at least 0 by now, so asked is not negative. With 12
        // asked and 15 right, the right count becomes 12; with "totQues" missing, it becomes 0.
        const std::int32_t asked = store.getInt(totQues(t));
        if (store.getInt(corr(t)) > asked) {
            mend(store, log, corr(t), asked, "a table's right answers never outnumber its questions");
        }
    }
}

} // namespace game
