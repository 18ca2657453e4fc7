// The answer record's side of the kill test: the record is summed up as a
// few counts kept among the stored keys' values, under names no key can
// have, so the replay of what a run said it saved, and the comparison with
// what the store holds, take the record in with the keys.
#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace killrecord {

using Values = std::map<std::string, long>;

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
// than the record keeps, and nothing they write is dropped).
inline bool applyWord(std::string_view word, Values& counts) {
    if (word == "answers=cleared") {
        for (const std::string* k : {&kRight, &kRightFirst, &kWrong, &kLastId}) counts[*k] = 0;
        return true;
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

} // namespace killrecord
