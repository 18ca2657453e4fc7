#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every key the game keeps in the preferences store, with its default and
// the component that creates it. All counting goes through the store: read,
// compute, write, with no copy of a stored value kept anywhere else.
struct StoredKey {
    std::string name;
    std::optional<std::int32_t> defaultValue; // none: created by its first increment
    const char* createdBy;
};

class StoredKeys {
public:
    static const std::vector<StoredKey>& all();
    // The table's entry for a key, or null when the game has no such key.
    static const StoredKey* find(std::string_view key);

    // The game's keys. Code names them by these, never by a literal: a
    // mistyped key would read 0 without a word.
    static constexpr const char* kCoins = "coins";
    static constexpr const char* kCurrentLevel = "currentLevel";
    static constexpr const char* kPointsCounter = "pointsCounter";
    static constexpr const char* kMaxScore = "maxScore";
    static constexpr const char* kCorrCount = "corrCount";
    static constexpr const char* kMusic = "music";
    static constexpr const char* kEffect = "effect";
    static constexpr const char* kTutorial = "tutorial";
    // 1 turns every advert off; the ad manager reads it, a missing key is 0.
    static constexpr const char* kAdsOff = "adsOff";
    // The parents' play settings, all off (0) unless set there: questions
    // that do not repeat (1), calm play (1), and the game's length (0: drawn
    // from 10, 15 and 20 for each game; else always 10, 15 or 20).
    static constexpr const char* kNoRepeats = "noRepeats";
    static constexpr const char* kCalmPlay = "calmPlay";
    static constexpr const char* kGameLength = "gameLength";
    // Games that had a first try, the clock of the tricky facts' schedule
    // (TrickyFacts); created by the first game's first try.
    static constexpr const char* kGamesPlayed = "gamesPlayed";

    // The program's window: its last size as a window and whether it was full
    // screen. Written by the program (not the game) once the user changes them.
    static constexpr const char* kWindowWidth = "windowWidth";
    static constexpr const char* kWindowHeight = "windowHeight";
    static constexpr const char* kWindowFullscreen = "windowFullscreen";

    static std::string corr(int table) { return "corr" + std::to_string(table); }
    static std::string totQues(int table) { return "totQues" + std::to_string(table); }

    // Stores the key's default from the table when the key is missing; an
    // existing value stays. Only for keys the table gives a default.
    static void createIfMissing(engine::PrefsStore& store, std::string_view key);
    // Stored value + 1; a missing key becomes 1.
    static void increment(engine::PrefsStore& store, std::string_view key);

    // Mends stored values the game itself never writes (an edit, a damaged
    // disk, an old bug), with one warning each, in one transaction: negative
    // counts ("gamesPlayed" too) become 0, "maxScore" becomes 5 + "currentLevel", "pointsCounter"
    // stays below "maxScore", a table's "corr" never exceeds its "totQues",
    // and a play setting the parents' panel never offers ("noRepeats" or
    // "calmPlay" other than 0 and 1, "gameLength" other than 0, 10, 15 and
    // 20) becomes 0. A missing key stays missing; "music", "effect" and
    // "tutorial" keep their own handling of odd values.
    static void repair(engine::PrefsStore& store, engine::Log& log);
};

} // namespace game
