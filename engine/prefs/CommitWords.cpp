/*
 * Builds a log line from a commit by walking its keys and then its answer changes, handing each
 * finished word to a lambda that does the spacing. An empty commit gives an empty string.
 */
#include "engine/prefs/CommitWords.h"

namespace engine {

std::string commitWords(const SqlitePrefs::Committed& keys, const SqlitePrefs::CommittedAnswers& answers) {
    std::string words;
    const auto add = [&words](const std::string& word) {
        // The space goes before every word but the first, so the line has none at either end.
        if (!words.empty()) words += ' ';
        words += word;
    };
    for (const auto& [key, value] : keys) add(key + "=" + std::to_string(value));
    if (answers.cleared) add("answers=cleared");
    if (!answers.removed.empty()) {
        std::string ids;
        for (const std::int64_t id : answers.removed) {
            if (!ids.empty()) ids += ',';
            ids += std::to_string(id);
        }
        add("answers-removed=" + ids);
    }
    // Ids start at 1, so 0 can stand for no folding to report.
    if (answers.foldedBelow != 0) add("answers-folded-below=" + std::to_string(answers.foldedBelow));
    for (const AnswerRow& row : answers.added) {
        add("answer=" + std::to_string(row.id) + ":" + std::to_string(row.table) + "x" + std::to_string(row.factor) +
            ":" + std::to_string(row.picked) + ":" + (row.right ? "right" : "wrong") + ":" +
            std::to_string(row.attempt) + ":" + std::to_string(row.rawMs) + ":" + std::to_string(row.thinkMs));
    }
    for (const auto& [fact, box] : answers.boxes) {
        std::string word = "answer-box=" + std::to_string(fact.first) + "x" + std::to_string(fact.second) + ":";
        // The box is optional: without a value the fact has left its box.
        if (box) {
            word += std::to_string(box->box);
            word += ':';
            word += std::to_string(box->sinceGame);
        } else {
            word += "gone";
        }
        add(word);
    }
    return words;
}

} // namespace engine
