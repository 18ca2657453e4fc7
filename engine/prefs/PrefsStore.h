#pragma once

#include "engine/prefs/AnswerRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PrefsTransaction;

// The preferences store: named 32-bit integers that outlive the program.
// A missing key reads as 0. Keys are compared exactly.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual std::int32_t getInt(std::string_view key) const = 0;
    // Creates or overwrites the entry. A durable store has committed the
    // value before this returns (or, when it cannot write, keeps it in
    // memory); inside a PrefsTransaction the commit waits for the scope's end,
    // while reads see the new value at once.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    // Every key held, in byte order, so the keys can be listed or copied.
    virtual std::vector<std::string> keys() const = 0;

    // The answer record beside the keys, under the same rules: a change is
    // committed before the call returns, or with the PrefsTransaction it is
    // made in, and waits in memory when it can't be saved.
    const AnswerRecord& answers() const { return answers_; }
    // Appends the row (its id is given here) and returns it as kept.
    AnswerRow addAnswer(const AnswerRow& row);
    // Drops rows the game could not have written, say at the start-up repair.
    void removeAnswers(const std::vector<std::int64_t>& ids);
    // Forgets the whole record, the facts' boxes with it.
    void clearAnswers();
    // Puts a fact in a box of the game's schedule, or takes it out.
    void setFactBox(const AnswerRecord::Fact& fact, const FactBox& box);
    void removeFactBox(const AnswerRecord::Fact& fact);

protected:
    bool inTransaction() const { return transactionDepth_ > 0; }
    // Called when the outermost PrefsTransaction ends: everything written
    // since it began is committed as one.
    virtual void commitTransaction() {}
    // Called after each change of the record, inside a transaction too.
    virtual void answersChanged() {}
    AnswerRecord& record() { return answers_; }
    // Takes over another store's record, leaving that one empty: how a store
    // on disk gets the record its file was read into.
    void takeAnswers(PrefsStore& from) {
        answers_ = std::move(from.answers_);
        from.answers_ = AnswerRecord();
    }

private:
    friend class PrefsTransaction;
    int transactionDepth_ = 0;
    AnswerRecord answers_;
};

} // namespace engine
