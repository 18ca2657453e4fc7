#pragma once

#include "engine/prefs/AnswerRecord.h"
#include "game/quiz/Mastery.h"

#include <array>
#include <string>
#include <string_view>

namespace game {

// The answer record and the facts' summaries as one CSV file (RFC 4180),
// for a parent's spreadsheet: a row of kind "answer" for every kept row,
// oldest first, then one of kind "fact" for each of the 156 facts. A wrong
// box's `step` says whether the factor picked was one away from the right
// one; a fact's `mix_ups` lists every factor picked instead, most often first.
class ReportCsv {
public:
    static constexpr std::string_view kHeader =
        "kind,fact,table,factor,id,wall_time,game_ms,picked,right,attempt,raw_ms,think_ms,"
        "questions,right_first,best_think_ms,typical_think_ms,level,last_asked,step,mix_ups";

    static std::string write(const engine::AnswerRecord& record, const std::array<FactSummary, Mastery::kFacts>& facts);

    // One field as the file holds it: a leading ' before anything a
    // spreadsheet would read as a formula, then in double quotes (inner
    // ones doubled) when it holds a comma, a double quote, CR or LF.
    static std::string field(std::string_view text);

    // The level in the words the file uses: "not asked yet", "learning", ...
    static std::string_view levelWord(FactLevel level);
};

} // namespace game
