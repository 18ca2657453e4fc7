// What the kill test makes of what a run said it saved and of what the
// store holds: commit lines played onto a state, the one transaction a
// store may be ahead by, and the rules a store keeps whatever happened. The
// answer record takes part as a few counts kept among the keys' values,
// under names no key can have, so the replay, the comparison and the
// differences shown take the record in with the keys.
#pragma once

#include "engine/prefs/AnswerRecord.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace killtest {

using Values = std::map<std::string, long>;
using game::StoredKeys;

// Right rows, right rows at the first try, wrong rows, and the newest row's id (0 with none).
inline const std::string kRight = "~answers.right";
inline const std::string kRightFirst = "~answers.rightFirst";
inline const std::string kWrong = "~answers.wrong";
inline const std::string kLastId = "~answers.lastId";

inline bool isCount(const std::string& key) { return !key.empty() && key[0] == '~'; }

// A state that has not met the record yet holds it empty.
inline void ensureCounts(Values& state) {
    for (const std::string* k : {&kRight, &kRightFirst, &kWrong, &kLastId}) state.try_emplace(*k, 0);
}

inline void addCounts(const engine::AnswerRecord& record, Values& into) {
    long right = 0, rightFirst = 0, wrong = 0, lastId = 0;
    for (const engine::AnswerRow& row : record.rows()) {
        right += row.right;
        rightFirst += row.right && row.attempt == 1;
        wrong += !row.right;
        lastId = std::max<long>(lastId, long(row.id));
    }
    into[kRight] = right;
    into[kRightFirst] = rightFirst;
    into[kWrong] = wrong;
    into[kLastId] = lastId;
}

// One word of a commit line about the record, applied to the counts; false
// when it is not one the game writes. A fold or a removal would leave the
// counts unknown: the killed runs make neither (they write far fewer rows
// than the record keeps, and nothing they write is dropped). The facts'
// boxes are not counted: a box's word is only checked to be one the game writes.
inline bool applyWord(std::string_view word, Values& counts) {
    if (word == "answers=cleared") {
        for (const std::string* k : {&kRight, &kRightFirst, &kWrong, &kLastId}) counts[*k] = 0;
        return true;
    }
    constexpr std::string_view kBox = "answer-box=";
    if (word.starts_with(kBox)) {
        // TABLExFACTOR:BOX:SINCE or TABLExFACTOR:gone
        const std::string_view box = word.substr(kBox.size());
        const auto times = box.find('x');
        const auto colon = box.find(':');
        return times != std::string_view::npos && colon != std::string_view::npos && times < colon &&
               (box.substr(colon + 1) == "gone" || box.find(':', colon + 1) != std::string_view::npos);
    }
    constexpr std::string_view kAnswer = "answer=";
    if (!word.starts_with(kAnswer)) return false;
    // ID:TABLExFACTOR:PICKED:right|wrong:TRY:RAW:THINK
    std::vector<std::string> fields;
    std::string field;
    for (char c : word.substr(kAnswer.size())) {
        if (c == ':') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    if (fields.size() != 7 || (fields[3] != "right" && fields[3] != "wrong")) return false;
    try {
        const long id = std::stol(fields[0]);
        const long attempt = std::stol(fields[4]);
        if (id <= counts[kLastId] || attempt < 1) return false;
        counts[kLastId] = id;
        if (fields[3] == "right") {
            ++counts[kRight];
            counts[kRightFirst] += attempt == 1;
        } else {
            ++counts[kWrong];
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// How the record moved from `before` to `after`, when it moved as one
// transaction of the game can move it: "none", "a right row" (at the first
// try or not), "a wrong row" or "cleared"; nothing otherwise.
inline std::optional<std::string> recordStep(const Values& before, const Values& after) {
    auto was = [&](const std::string& k) { return before.count(k) ? before.at(k) : 0L; };
    auto now = [&](const std::string& k) { return after.count(k) ? after.at(k) : 0L; };
    const long right = now(kRight) - was(kRight), first = now(kRightFirst) - was(kRightFirst),
               wrong = now(kWrong) - was(kWrong);
    const bool newer = now(kLastId) > was(kLastId);
    if (right == 0 && first == 0 && wrong == 0 && now(kLastId) == was(kLastId)) return "none";
    if (now(kRight) == 0 && now(kWrong) == 0 && now(kLastId) == 0) return "cleared";
    if (right == 1 && wrong == 0 && newer) return first == 1 ? "a right row at the first try" : "a right row";
    if (right == 0 && first == 0 && wrong >= 1 && newer) return "a wrong row";
    return std::nullopt;
}

// One commit line: its keys' values, and the answer record's words in order.
struct Commit {
    Values keys;
    std::vector<std::string> record;
};

// "KEY=VALUE ... answer=... ..."; nothing when a word is neither.
inline std::optional<Commit> parseCommit(std::string_view text) {
    Commit commit;
    Values& pairs = commit.keys;
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        if (word.starts_with("answer")) {
            commit.record.push_back(word);
            continue;
        }
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) return std::nullopt;
        try {
            pairs[word.substr(0, eq)] = std::stol(word.substr(eq + 1));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (pairs.empty() && commit.record.empty()) return std::nullopt;
    return commit;
}

// The state a run started from, with what it said it saved played onto it;
// false when a word about the record is not one the game writes.
inline bool replayOnto(Values& state, const Commit& commit) {
    ensureCounts(state);
    for (const auto& [k, v] : commit.keys) state[k] = v;
    for (const std::string& word : commit.record)
        if (!applyWord(word, state)) return false;
    return true;
}

inline std::string show(const Values& values) {
    std::string text;
    for (const auto& [k, v] : values) text += (text.empty() ? "" : " ") + k + "=" + std::to_string(v);
    return text.empty() ? "(nothing)" : text;
}

inline long valueOr0(const Values& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
}

inline bool isTableKey(const std::string& key, int& table, bool& corr) {
    for (int t = 1; t <= 12; ++t) {
        if (key == StoredKeys::corr(t) || key == StoredKeys::totQues(t)) {
            table = t;
            corr = key == StoredKeys::corr(t);
            return true;
        }
    }
    return false;
}

// The keys that differ between two states, old and new values side by side.
inline std::string differences(const Values& before, const Values& after) {
    std::string text;
    auto side = [](const Values& v, const std::string& k) {
        const auto it = v.find(k);
        return it == v.end() ? std::string("missing") : std::to_string(it->second);
    };
    std::map<std::string, bool> keys;
    for (const auto& [k, v] : before) keys[k];
    for (const auto& [k, v] : after) keys[k];
    for (const auto& [k, ignored] : keys) {
        if (side(before, k) == side(after, k)) continue;
        text += (text.empty() ? "" : ", ") + k + " " + side(before, k) + " -> " + side(after, k);
    }
    return text;
}

// What a transaction of the game that took `before` to `after` was, or
// nothing when no single one could have: created defaults, the tutorial
// closed, a sound switch, the coins (a coin, a bomb, a hit), an answer (with
// or without a level-up), a level-up, a reset of the report card.
inline std::optional<std::string> oneTransaction(const Values& before, const Values& after) {
    const std::optional<std::string> step = recordStep(before, after);
    if (!step) return std::nullopt;
    std::vector<std::string> changed;
    for (const auto& [k, v] : after) {
        if (isCount(k)) continue;
        const auto it = before.find(k);
        if (it == before.end() || it->second != v) changed.push_back(k);
    }
    for (const auto& [k, v] : before)
        if (!after.contains(k)) return std::nullopt; // nothing ever removes a key
    // A game's first try, right or wrong, also counts the game.
    const auto games = std::find(changed.begin(), changed.end(), StoredKeys::kGamesPlayed);
    const bool gameCounted = games != changed.end() && *step != "none" && *step != "cleared" &&
                             valueOr0(after, *games) == valueOr0(before, *games) + 1;
    if (gameCounted) changed.erase(games);
    const std::string counted = gameCounted ? ", the game's first try" : "";
    // A wrong box counts nothing: its row is saved alone.
    if (changed.empty())
        return *step == "a wrong row" ? std::optional<std::string>("a wrong butt" + counted) : std::nullopt;
    const bool recordStill = *step == "none";
    auto was = [&](const std::string& k) { return valueOr0(before, k); };
    auto now = [&](const std::string& k) { return valueOr0(after, k); };
    auto only = [&](std::initializer_list<const char*> keys) {
        return std::all_of(changed.begin(), changed.end(), [&](const std::string& k) {
            return std::find(keys.begin(), keys.end(), k) != keys.end();
        });
    };

    if (std::all_of(changed.begin(), changed.end(), [&](const std::string& k) {
            const game::StoredKey* entry = StoredKeys::find(k);
            return !before.contains(k) && entry && entry->defaultValue && *entry->defaultValue == now(k);
        }))
        return recordStill ? std::optional<std::string>("keys created with their defaults") : std::nullopt;
    if (changed.size() == 1 && recordStill) {
        const std::string& k = changed[0];
        if (k == StoredKeys::kTutorial && now(k) == 1) return "the tutorial closed";
        if ((k == StoredKeys::kMusic || k == StoredKeys::kEffect) && (now(k) == 0 || now(k) == 1))
            return "a sound switch";
        if (k == StoredKeys::kCoins) {
            const long c = was(k), n = now(k);
            if (n == c + 1) return "a coin picked up";
            if (c >= 10 && n == c - 10) return "a bomb bought";
            if (n == std::max(c - 20, 0L)) return "a hit";
        }
    }
    const bool levelUp = now(StoredKeys::kCurrentLevel) == was(StoredKeys::kCurrentLevel) + 1 &&
                         now(StoredKeys::kMaxScore) == was(StoredKeys::kMaxScore) + 1 &&
                         now(StoredKeys::kPointsCounter) == 0;
    const bool levelSame = !std::count(changed.begin(), changed.end(), StoredKeys::kCurrentLevel) &&
                           !std::count(changed.begin(), changed.end(), StoredKeys::kMaxScore);
    if (levelUp && recordStill && only({StoredKeys::kCurrentLevel, StoredKeys::kMaxScore, StoredKeys::kPointsCounter}))
        return "a level-up";
    // An answer: one table's question, maybe its right answer, the all-time
    // count and a point, or the level-up that point made.
    int answeredTable = 0;
    bool shapeOk = true, corrUp = false;
    for (const std::string& k : changed) {
        int t = 0;
        bool corr = false;
        if (isTableKey(k, t, corr)) {
            shapeOk = shapeOk && (answeredTable == 0 || answeredTable == t) && now(k) == was(k) + 1;
            answeredTable = t;
            corrUp = corrUp || corr;
        } else if (k != StoredKeys::kCorrCount && k != StoredKeys::kPointsCounter &&
                   k != StoredKeys::kCurrentLevel && k != StoredKeys::kMaxScore) {
            shapeOk = false;
        }
    }
    if (shapeOk && answeredTable != 0 && std::count(changed.begin(), changed.end(), StoredKeys::totQues(answeredTable)) &&
        now(StoredKeys::kCorrCount) == was(StoredKeys::kCorrCount) + 1 &&
        ((levelSame && now(StoredKeys::kPointsCounter) == was(StoredKeys::kPointsCounter) + 1) || levelUp)) {
        // Its row comes with it, at the first try exactly when the table's "corr" went up.
        if (*step != (corrUp ? "a right row at the first try" : "a right row")) return std::nullopt;
        return (levelUp ? "an answer with a level-up" : "an answer") + counted;
    }
    if (*step != "cleared" && !recordStill) return std::nullopt;
    if (std::all_of(changed.begin(), changed.end(), [&](const std::string& k) {
            int t = 0;
            bool corr = false;
            return isTableKey(k, t, corr) && now(k) == 0;
        }))
        return "a reset of the report card";
    return std::nullopt;
}

// What a store held before it had an answer record: counts with no rows
// behind them, which stay the difference between the two until a reset.
struct CountsWithoutRows {
    long asked = 0;
    long rightFirst = 0;
};

inline CountsWithoutRows countsWithoutRows(const Values& v) {
    CountsWithoutRows c;
    for (int t = 1; t <= 12; ++t) {
        c.asked += valueOr0(v, StoredKeys::totQues(t));
        c.rightFirst += valueOr0(v, StoredKeys::corr(t));
    }
    c.asked -= valueOr0(v, kRight);
    c.rightFirst -= valueOr0(v, kRightFirst);
    return c;
}

// The rules the stored progress keeps whatever happened; empty when it
// does. Every counted answer since the record began has its right row, at
// the first try exactly when it earned its table's "corr".
inline std::string brokenRules(const Values& v, CountsWithoutRows before = {}) {
    std::string broken;
    auto add = [&broken](const std::string& what) { broken += (broken.empty() ? "" : "; ") + what; };
    for (const auto& [k, value] : v)
        if (value < 0) add(k + " is negative (" + std::to_string(value) + ")");
    for (int t = 1; t <= 12; ++t) {
        const long corr = valueOr0(v, StoredKeys::corr(t)), asked = valueOr0(v, StoredKeys::totQues(t));
        if (corr > asked) add("table " + std::to_string(t) + " has " + std::to_string(corr) + " right of " +
                              std::to_string(asked));
    }
    if (v.contains(StoredKeys::kMaxScore)) {
        const long maxScore = v.at(StoredKeys::kMaxScore);
        if (maxScore != 5 + valueOr0(v, StoredKeys::kCurrentLevel))
            add("maxScore " + std::to_string(maxScore) + " is not 5 + currentLevel " +
                std::to_string(valueOr0(v, StoredKeys::kCurrentLevel)));
        if (valueOr0(v, StoredKeys::kPointsCounter) >= maxScore) add("pointsCounter reached maxScore");
    }
    for (const char* k : {StoredKeys::kMusic, StoredKeys::kEffect, StoredKeys::kTutorial})
        if (valueOr0(v, k) != 0 && valueOr0(v, k) != 1) add(std::string(k) + " is neither 0 nor 1");
    const CountsWithoutRows now = countsWithoutRows(v);
    if (now.asked != before.asked || now.rightFirst != before.rightFirst)
        add("the questions and first-try answers less the record's right rows are " + std::to_string(now.asked) +
            " and " + std::to_string(now.rightFirst) + ", not " + std::to_string(before.asked) + " and " +
            std::to_string(before.rightFirst));
    return broken;
}

inline bool clearsRecord(const std::vector<Commit>& commits) {
    return std::any_of(commits.begin(), commits.end(), [](const Commit& c) {
        return std::count(c.record.begin(), c.record.end(), "answers=cleared") > 0;
    });
}

} // namespace killtest
