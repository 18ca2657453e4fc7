#pragma once

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Values held in memory only: the store of tests, the stand-in when nothing
// can be saved, and what a read-only look at the saved progress hands back.
class MemoryPrefs final : public PrefsStore {
public:
    MemoryPrefs() = default;
    // Every key of `source` and its whole answer record, ids, folded totals
    // and all, in a store of their own: whatever reads or plays on the copy
    // can never write to the source.
    static MemoryPrefs copyOf(const PrefsStore& source);

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;

    std::vector<std::string> keys() const override;
    std::size_t size() const { return values_.size(); }

    // The answer record as a file holds it, for the store's reading only:
    // totals first, then rows in rising id order, ids as stored.
    void loadAnswerTotals(const AnswerRecord::Fact& fact, const FactTotals& totals) {
        record().loadTotals(fact, totals);
    }
    void loadAnswerRow(const AnswerRow& row) { record().loadRow(row); }
    void loadFactBox(const AnswerRecord::Fact& fact, const FactBox& box) { record().loadBox(fact, box); }

private:
    // std::less<> lets lookups take a string_view without building a string.
    std::map<std::string, std::int32_t, std::less<>> values_;
};

} // namespace engine
