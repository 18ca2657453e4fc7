#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <string>
#include <string_view>

namespace game {

// The answer record as xAPI 1.0.3 statements, a JSON array for a learning
// record store: one "answered" statement per kept row, oldest first.
class XapiStatements {
public:
    static constexpr std::string_view kHomePage = "https://multiplyjump.example/";
    static constexpr std::string_view kFactIriPrefix = "https://multiplyjump.example/xapi/facts/";
    static constexpr std::string_view kAttemptExtension = "https://multiplyjump.example/xapi/attempt";
    // The namespace of the statements' ids: uuid5 of the URL namespace and
    // "https://multiplyjump.example/xapi/statements". Fixed for good: a new
    // one would give every answer already sent a second id.
    static constexpr std::string_view kStatementNamespace = "051515f7-89bc-5faf-a71b-c7dacc629510";

    static std::string write(const engine::AnswerRecord& record, std::string_view playerName = "player");

    // The id of a row's statement: the same row gives the same id in every
    // export, so a store that was sent it once does not keep it twice.
    static std::string statementId(const engine::AnswerRow& row);
    // A JSON string, quotes included. Bytes that are no UTF-8 become U+FFFD.
    static std::string jsonString(std::string_view text);
    // ISO 8601 duration in seconds: "PT0S", "PT0.036S", "PT65.5S"; none is
    // negative, so below 0 is 0.
    static std::string duration(std::int32_t ms);
};

} // namespace game
