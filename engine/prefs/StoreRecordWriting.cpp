#include "engine/prefs/StoreRecord.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

// What a commit writes of the answer record, and the statements that write it.
namespace engine::prefs {

namespace {

// Every box when the file is to be rewritten, else those set or dropped since
// the last save; none for a fact whose box is dropped.
SqlitePrefs::CommittedAnswers::Boxes boxesToWrite(const AnswerRecord& record, bool rewrite) {
    SqlitePrefs::CommittedAnswers::Boxes written;
    const auto& boxes = record.boxes();
    if (rewrite) {
        for (const auto& [fact, box] : boxes) written.emplace_back(fact, box);
        return written;
    }
    for (const AnswerRecord::Fact& fact : record.boxesChangedSinceSave()) {
        const auto box = boxes.find(fact);
        written.emplace_back(fact, box != boxes.end() ? std::optional(box->second) : std::nullopt);
    }
    return written;
}

} // namespace

SqlitePrefs::CommittedAnswers changesToWrite(const AnswerRecord& record, bool rewrite) {
    SqlitePrefs::CommittedAnswers changes;
    changes.cleared = rewrite || record.clearedSinceSave();
    if (!rewrite) {
        changes.removed = record.removedSinceSave();
        if (!record.totalsChangedSinceSave().empty()) changes.foldedBelow = record.oldestKeptId();
    }
    const auto& rows = record.rows();
    const auto from = rows.end() - static_cast<std::ptrdiff_t>(rowsToWrite(record, rewrite));
    changes.added.assign(from, rows.end());
    changes.boxes = boxesToWrite(record, rewrite);
    return changes;
}

std::size_t rowsToWrite(const AnswerRecord& record, bool rewrite) {
    const auto& rows = record.rows();
    if (rewrite) return rows.size();
    // Rows keep rising ids, so the new ones are the last ones.
    const auto from = std::upper_bound(rows.begin(), rows.end(), record.savedThrough(),
                                       [](std::int64_t id, const AnswerRow& row) { return id < row.id; });
    return static_cast<std::size_t>(rows.end() - from);
}

bool holdsWhatWasSaved(const AnswerRecord& fileRecord, const AnswerRecord& memory) {
    // What memory saved last can't be told apart from what it changed since
    // a clear, a removal or a fold, so then the file is written afresh.
    if (memory.clearedSinceSave() || !memory.removedSinceSave().empty() || !memory.totalsChangedSinceSave().empty())
        return false;
    if (fileRecord.folded() != memory.folded()) return false;
    // A box changed since is written or dropped whatever the file holds for
    // it; every other fact's box is as memory saved it, or the file changed.
    const auto& changed = memory.boxesChangedSinceSave();
    const auto unchanged = [&changed](const std::map<AnswerRecord::Fact, FactBox>& boxes) {
        std::map<AnswerRecord::Fact, FactBox> kept;
        for (const auto& entry : boxes)
            if (changed.count(entry.first) == 0) kept.insert(entry);
        return kept;
    };
    if (unchanged(fileRecord.boxes()) != unchanged(memory.boxes())) return false;
    const auto& rows = memory.rows();
    const auto saved = rows.end() - static_cast<std::ptrdiff_t>(rowsToWrite(memory, false));
    return std::equal(rows.begin(), saved, fileRecord.rows().begin(), fileRecord.rows().end());
}

RecordWriter::RecordWriter()
    : clearRows_(nullptr, &sqlite3_finalize),
      clearTotals_(nullptr, &sqlite3_finalize),
      removeRow_(nullptr, &sqlite3_finalize),
      removeBelow_(nullptr, &sqlite3_finalize),
      upsertTotals_(nullptr, &sqlite3_finalize),
      insertRow_(nullptr, &sqlite3_finalize),
      clearBoxes_(nullptr, &sqlite3_finalize),
      upsertBox_(nullptr, &sqlite3_finalize),
      removeBox_(nullptr, &sqlite3_finalize) {}

bool RecordWriter::prepare(sqlite3* db, int& rc) {
    const auto compile = [&](Statement& into, const char* sql) {
        if (rc == SQLITE_OK) into = prepareStatement(db, sql, rc);
    };
    rc = SQLITE_OK;
    compile(clearRows_, "DELETE FROM answers");
    compile(clearTotals_, "DELETE FROM answer_totals");
    compile(removeRow_, "DELETE FROM answers WHERE id = ?1");
    compile(removeBelow_, "DELETE FROM answers WHERE id < ?1");
    compile(upsertTotals_,
            "INSERT OR REPLACE INTO answer_totals(table_no, factor, questions, right_first, wrong_butts, best_think_ms,"
            " last_wall_ms, tail1, tail2, tail3, tail_count) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // A row already under its id is one the file could not be read for, or
    // one of a commit SQLite called failed after it had reached the disk:
    // either way the row in memory is the one to keep.
    compile(insertRow_, "INSERT OR REPLACE INTO answers(id, wall_ms, game_ms, table_no, factor, picked, right, attempt,"
                        " raw_ms, think_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    compile(clearBoxes_, "DELETE FROM fact_boxes");
    // Over a box the file could not be read for, too: the fact is written again.
    compile(upsertBox_, "INSERT OR REPLACE INTO fact_boxes(table_no, factor, box, since_game) VALUES(?1, ?2, ?3, ?4)");
    compile(removeBox_, "DELETE FROM fact_boxes WHERE table_no = ?1 AND factor = ?2");
    return rc == SQLITE_OK;
}

int RecordWriter::writeTotals(const AnswerRecord::Fact& fact, const FactTotals& totals) {
    sqlite3_stmt* s = upsertTotals_.get();
    const std::array<std::int64_t, 11> values{fact.first,          fact.second,      totals.questions,
                                              totals.rightFirst,   totals.wrongButts, totals.bestThinkMs,
                                              totals.lastWallMs,   totals.tail[0],   totals.tail[1],
                                              totals.tail[2],      totals.tailCount};
    for (std::size_t i = 0; i < values.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), values[i]);
    return runOnce(s);
}

int RecordWriter::writeRow(const AnswerRow& row) {
    sqlite3_stmt* s = insertRow_.get();
    const std::array<std::int64_t, 10> values{row.id,     row.wallMs,  row.gameMs,  row.table, row.factor,
                                              row.picked, row.right,   row.attempt, row.rawMs, row.thinkMs};
    for (std::size_t i = 0; i < values.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), values[i]);
    return runOnce(s);
}

// Null box: the fact has none any more.
int RecordWriter::writeBox(const AnswerRecord::Fact& fact, const FactBox* box) {
    sqlite3_stmt* s = box != nullptr ? upsertBox_.get() : removeBox_.get();
    sqlite3_bind_int64(s, 1, fact.first);
    sqlite3_bind_int64(s, 2, fact.second);
    if (box != nullptr) {
        sqlite3_bind_int64(s, 3, box->box);
        sqlite3_bind_int64(s, 4, box->sinceGame);
    }
    return runOnce(s);
}

int RecordWriter::write(const AnswerRecord& record, bool rewrite) {
    int rc = SQLITE_DONE;
    const auto step = [&rc](sqlite3_stmt* s) {
        if (rc == SQLITE_DONE) rc = runOnce(s);
    };
    if (rewrite || record.clearedSinceSave()) {
        step(clearRows_.get());
        step(clearTotals_.get());
        step(clearBoxes_.get());
    }
    if (!rewrite) {
        for (const std::int64_t id : record.removedSinceSave()) {
            sqlite3_bind_int64(removeRow_.get(), 1, id);
            step(removeRow_.get());
        }
    }
    if (rewrite) {
        for (const auto& [fact, totals] : record.folded())
            if (rc == SQLITE_DONE) rc = writeTotals(fact, totals);
    } else if (!record.totalsChangedSinceSave().empty()) {
        // Every fold changes a total: the rows folded go in the same commit.
        sqlite3_bind_int64(removeBelow_.get(), 1, record.oldestKeptId());
        step(removeBelow_.get());
        for (const AnswerRecord::Fact& fact : record.totalsChangedSinceSave()) {
            const auto totals = record.folded().find(fact);
            if (rc == SQLITE_DONE && totals != record.folded().end()) rc = writeTotals(fact, totals->second);
        }
    }
    const auto& rows = record.rows();
    for (auto row = rows.end() - static_cast<std::ptrdiff_t>(rowsToWrite(record, rewrite));
         rc == SQLITE_DONE && row != rows.end(); ++row) {
        rc = writeRow(*row);
    }
    for (const auto& [fact, box] : boxesToWrite(record, rewrite))
        if (rc == SQLITE_DONE) rc = writeBox(fact, box ? &*box : nullptr);
    return rc;
}

} // namespace engine::prefs
