#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {

// One butted answer box, as the store keeps it beside its keys. What the
// numbers mean is the game's: the store only keeps them, in order.
struct AnswerRow {
    // Given by the record when the row is added, rising with every row; 0 before.
    std::int64_t id = 0;
    // When it was butted: Unix time in milliseconds, and the game's own clock
    // (which stands still in a pause) in milliseconds.
    std::int64_t wallMs = 0;
    std::int64_t gameMs = 0;
    // The question: table x factor.
    std::int32_t table = 0;
    std::int32_t factor = 0;
    // The factor whose product was in the butted box.
    std::int32_t picked = 0;
    bool right = false;
    // 1 for the first box butted at this question, 2 for the next, ...
    std::int32_t attempt = 1;
    // From the question's first drawn frame to the butt, and what of it was
    // thinking rather than running and jumping.
    std::int32_t rawMs = 0;
    std::int32_t thinkMs = 0;

    bool operator==(const AnswerRow&) const = default;
};

// What is left of a fact's rows once they are folded away: the record keeps
// the newest rows only.
struct FactTotals {
    // Questions met (first tries), the right ones among them, and every wrong box.
    std::int32_t questions = 0;
    std::int32_t rightFirst = 0;
    std::int32_t wrongButts = 0;
    // The quickest right first try, -1 when there was none.
    std::int32_t bestThinkMs = -1;
    // The newest folded row's wall time.
    std::int64_t lastWallMs = 0;
    // The newest folded first tries, oldest first, up to three: the thinking
    // time of a right one, -1 for a wrong one.
    std::array<std::int32_t, 3> tail{-1, -1, -1};
    std::int32_t tailCount = 0;

    bool operator==(const FactTotals&) const = default;
};

// Where the game has put one fact in a schedule of its own, kept with the
// record: which box (of the game's numbering) and the game it has been in
// that box since. The store checks only that both are 0 or more.
struct FactBox {
    std::int32_t box = 0;
    std::int32_t sinceGame = 0;

    bool operator==(const FactBox&) const = default;
};

// The answers kept in memory: the newest kKept rows, in the order they were
// added, and per-fact totals of the older ones. It also remembers what
// changed since the last markSaved(), so a store on disk writes only that.
class AnswerRecord {
public:
    static constexpr std::size_t kKept = 20000;
    using Fact = std::pair<std::int32_t, std::int32_t>; // table, factor

    // Appends a row with the next id, folding the oldest row into its fact's
    // totals when more than kKept are held.
    const AnswerRow& add(AnswerRow row);
    // Drops the rows with these ids (rows the game could not have written),
    // without folding them into any totals.
    void remove(const std::vector<std::int64_t>& ids);
    // Forgets every row, every total and every fact's box.
    void clear();

    // The facts' boxes, each written or dropped on its own.
    void setBox(const Fact& fact, const FactBox& box);
    void removeBox(const Fact& fact);
    const std::map<Fact, FactBox>& boxes() const { return boxes_; }

    const std::deque<AnswerRow>& rows() const { return rows_; }
    const std::map<Fact, FactTotals>& folded() const { return folded_; }
    bool empty() const { return rows_.empty() && folded_.empty() && boxes_.empty(); }

    // --- for the store that keeps the record on disk
    // Totals and then rows read back from the file: ids as stored, in rising
    // order. Folds at once when the file held more than kKept rows.
    void loadTotals(const Fact& fact, const FactTotals& totals);
    void loadRow(const AnswerRow& row);
    void loadBox(const Fact& fact, const FactBox& box) { boxes_[fact] = box; }
    // Since the last markSaved(): whether everything was cleared first, the
    // ids removed, the folded facts whose totals changed, and the rows added
    // (those with an id above savedThrough()).
    bool clearedSinceSave() const { return cleared_; }
    const std::vector<std::int64_t>& removedSinceSave() const { return removed_; }
    const std::set<Fact>& totalsChangedSinceSave() const { return changedTotals_; }
    // Facts whose box was set or dropped: a fact in boxes() is written, one
    // not there any more is removed from the file.
    const std::set<Fact>& boxesChangedSinceSave() const { return changedBoxes_; }
    std::int64_t savedThrough() const { return savedThrough_; }
    // Rows with an id below this are folded or cleared, and a file drops
    // them. Every fold changes a total, so it is due whenever totals are.
    std::int64_t oldestKeptId() const { return rows_.empty() ? nextId_ : rows_.front().id; }
    bool unsaved() const;
    void markSaved();

private:
    void foldOldest();

    std::deque<AnswerRow> rows_;
    std::map<Fact, FactTotals> folded_;
    std::int64_t nextId_ = 1;
    std::int64_t savedThrough_ = 0;
    bool cleared_ = false;
    std::vector<std::int64_t> removed_;
    std::set<Fact> changedTotals_;
    std::map<Fact, FactBox> boxes_;
    std::set<Fact> changedBoxes_;
};

} // namespace engine
