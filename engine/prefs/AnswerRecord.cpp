/*
 * Keeps recent answers as whole rows and squeezes older ones into per-fact totals, noting along
 * the way what a save still has to write. Rows enter at the back through add or loadRow and leave
 * at the front through foldOldest. The notes of changes gather until markSaved resets them.
 */
#include "engine/prefs/AnswerRecord.h"

#include <algorithm>

namespace engine {

const AnswerRow& AnswerRecord::add(AnswerRow row) {
    row.id = nextId_++;
    rows_.push_back(row);
    while (rows_.size() > kKept) foldOldest();
    return rows_.back();
}

void AnswerRecord::foldOldest() {
    const AnswerRow& old = rows_.front();
    const Fact fact{old.table, old.factor};
    FactTotals& totals = folded_[fact];
    if (old.attempt == 1) {
        ++totals.questions;
        const std::int32_t tried = old.right ? old.thinkMs : -1;
        if (old.right) {
            ++totals.rightFirst;
            // -1 means no time yet, so the first right try always sets it; after 2100, a 1800
            // replaces it and a later 2500 does not.
            if (totals.bestThinkMs < 0 || old.thinkMs < totals.bestThinkMs) totals.bestThinkMs = old.thinkMs;
        }
        if (totals.tailCount == 3) {
            // A full tail drops its oldest try: 900, -1, 1200 with a new 800 becomes -1, 1200,
            // 800.
            std::rotate(totals.tail.begin(), totals.tail.begin() + 1, totals.tail.end());
            totals.tail[2] = tried;
        } else {
            totals.tail[std::size_t(totals.tailCount++)] = tried;
        }
    }
    if (!old.right) ++totals.wrongButts;
    totals.lastWallMs = std::max(totals.lastWallMs, old.wallMs);
    changedTotals_.insert(fact);
    // Must come last, since old refers to this very row.
    rows_.pop_front();
}

void AnswerRecord::remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    const std::set<std::int64_t> gone(ids.begin(), ids.end());
    const auto kept = std::remove_if(rows_.begin(), rows_.end(), [&](const AnswerRow& r) { return gone.count(r.id) > 0; });
    rows_.erase(kept, rows_.end());
    removed_.insert(removed_.end(), gone.begin(), gone.end());
}

void AnswerRecord::clear() {
    // nextId_ is not reset, so ids are not used twice after a clear.
    rows_.clear();
    folded_.clear();
    removed_.clear();
    changedTotals_.clear();
    boxes_.clear();
    changedBoxes_.clear();
    cleared_ = true;
    // Rows added after a clear are new to the file, whatever their ids.
    savedThrough_ = nextId_ - 1;
}

void AnswerRecord::loadRow(const AnswerRow& row) {
    rows_.push_back(row);
    nextId_ = std::max(nextId_, row.id + 1);
    // A loaded row counts as saved, but folding one marks its fact's totals as changed, so
    // unsaved() then turns true.
    savedThrough_ = std::max(savedThrough_, row.id);
    while (rows_.size() > kKept) foldOldest();
}

void AnswerRecord::setBox(const Fact& fact, const FactBox& box) {
    boxes_[fact] = box;
    changedBoxes_.insert(fact);
}

void AnswerRecord::removeBox(const Fact& fact) {
    // Dropping a box that isn't there notes no change.
    if (boxes_.erase(fact) > 0) changedBoxes_.insert(fact);
}

void AnswerRecord::loadTotals(const Fact& fact, const FactTotals& totals) { folded_[fact] = totals; }

bool AnswerRecord::unsaved() const {
    return cleared_ || !removed_.empty() || !changedTotals_.empty() || !changedBoxes_.empty() ||
           nextId_ - 1 > savedThrough_;
}

void AnswerRecord::markSaved() {
    cleared_ = false;
    removed_.clear();
    changedTotals_.clear();
    changedBoxes_.clear();
    savedThrough_ = nextId_ - 1;
}

} // namespace engine
