/*
 * Passes each change to the answer record first and calls answersChanged() after it, so an
 * overriding store finds the record already up to date.
 */
#include "engine/prefs/PrefsStore.h"

namespace engine {

AnswerRow PrefsStore::addAnswer(const AnswerRow& row) {
    const AnswerRow kept = answers_.add(row);
    answersChanged();
    return kept;
}

void PrefsStore::removeAnswers(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    answers_.remove(ids);
    answersChanged();
}

void PrefsStore::clearAnswers() {
    answers_.clear();
    answersChanged();
}

void PrefsStore::setFactBox(const AnswerRecord::Fact& fact, const FactBox& box) {
    answers_.setBox(fact, box);
    answersChanged();
}

void PrefsStore::removeFactBox(const AnswerRecord::Fact& fact) {
    // With no box to drop, the hook is not called.
    if (answers_.boxes().count(fact) == 0) return;
    answers_.removeBox(fact);
    answersChanged();
}

} // namespace engine
