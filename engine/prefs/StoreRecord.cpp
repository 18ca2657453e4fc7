#include "engine/prefs/StoreRecord.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>

namespace engine::prefs {

// The fold's totals have a primary key of two small numbers and nothing else
// to look them up by, so they need no rowid (and no index beside them).
const char* const kCreateRecordTables =
    "CREATE TABLE IF NOT EXISTS answers(id INTEGER PRIMARY KEY NOT NULL, wall_ms INTEGER NOT NULL,"
    " game_ms INTEGER NOT NULL, table_no INTEGER NOT NULL, factor INTEGER NOT NULL, picked INTEGER NOT NULL,"
    " right INTEGER NOT NULL, attempt INTEGER NOT NULL, raw_ms INTEGER NOT NULL, think_ms INTEGER NOT NULL);"
    " CREATE TABLE IF NOT EXISTS answer_totals(table_no INTEGER NOT NULL, factor INTEGER NOT NULL,"
    " questions INTEGER NOT NULL, right_first INTEGER NOT NULL, wrong_butts INTEGER NOT NULL,"
    " best_think_ms INTEGER NOT NULL, last_wall_ms INTEGER NOT NULL, tail1 INTEGER NOT NULL,"
    " tail2 INTEGER NOT NULL, tail3 INTEGER NOT NULL, tail_count INTEGER NOT NULL,"
    " PRIMARY KEY(table_no, factor)) WITHOUT ROWID; ";

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// A column as the game makes it, and what the field it is read into holds.
struct Field {
    Column column;
    std::int64_t least;
    std::int64_t most;
};

// In AnswerRow's order.
constexpr std::array<Field, 10> kRowFields{{
    {{"id", "INTEGER", 1}, kInt64Min, kInt64Max},
    {{"wall_ms", "INTEGER", 0}, kInt64Min, kInt64Max},
    {{"game_ms", "INTEGER", 0}, kInt64Min, kInt64Max},
    {{"table_no", "INTEGER", 0}, kInt32Min, kInt32Max},
    {{"factor", "INTEGER", 0}, kInt32Min, kInt32Max},
    {{"picked", "INTEGER", 0}, kInt32Min, kInt32Max},
    {{"right", "INTEGER", 0}, 0, 1},
    {{"attempt", "INTEGER", 0}, kInt32Min, kInt32Max},
    {{"raw_ms", "INTEGER", 0}, kInt32Min, kInt32Max},
    {{"think_ms", "INTEGER", 0}, kInt32Min, kInt32Max},
}};

// In FactTotals' order after the fact. The tail's count is where the next
// fold writes, so a count outside 0..3 would write past the tail. A fold
// only ever counts up from 0, and keeps -1 for "none" or "wrong" where it
// keeps a time: anything below is no total the game made.
constexpr std::array<Field, 11> kTotalsFields{{
    {{"table_no", "INTEGER", 1}, kInt32Min, kInt32Max},
    {{"factor", "INTEGER", 2}, kInt32Min, kInt32Max},
    {{"questions", "INTEGER", 0}, 0, kInt32Max},
    {{"right_first", "INTEGER", 0}, 0, kInt32Max},
    {{"wrong_butts", "INTEGER", 0}, 0, kInt32Max},
    {{"best_think_ms", "INTEGER", 0}, -1, kInt32Max},
    {{"last_wall_ms", "INTEGER", 0}, kInt64Min, kInt64Max},
    {{"tail1", "INTEGER", 0}, -1, kInt32Max},
    {{"tail2", "INTEGER", 0}, -1, kInt32Max},
    {{"tail3", "INTEGER", 0}, -1, kInt32Max},
    {{"tail_count", "INTEGER", 0}, 0, 3},
}};

template <std::size_t N>
std::array<Column, N> columnsOf(const std::array<Field, N>& fields) {
    std::array<Column, N> columns{};
    for (std::size_t i = 0; i < N; ++i) columns[i] = fields[i].column;
    return columns;
}

template <std::size_t N>
std::string selectOf(const std::array<Field, N>& fields, const char* table, const char* order) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < N; ++i) sql += (i > 0 ? ", " : "") + std::string(fields[i].column.name);
    return sql + " FROM " + table + " ORDER BY " + order;
}

std::string describeColumn(sqlite3_stmt* row, int column, std::string_view name) {
    const std::string its = "its " + std::string(name);
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return its + ", the number " + std::to_string(sqlite3_column_int64(row, column)) + ", does not fit";
    case SQLITE_FLOAT:
        return its + " is the fraction " + std::to_string(sqlite3_column_double(row, column)) + ", not a whole number";
    case SQLITE_TEXT:
        return its + " is text, not a number";
    case SQLITE_BLOB:
        return its + " is binary data, not a number";
    default:
        return its + " is empty (NULL), not a number";
    }
}

// Every column of the row read into values; false with why when one does not fit.
template <std::size_t N>
bool readFields(sqlite3_stmt* row, const std::array<Field, N>& fields, std::array<std::int64_t, N>& values,
                std::string& why) {
    for (std::size_t i = 0; i < N; ++i) {
        const int column = static_cast<int>(i);
        // sqlite3_column_int would wrap 5000000000 into a plausible time.
        const std::int64_t value = sqlite3_column_int64(row, column);
        if (sqlite3_column_type(row, column) != SQLITE_INTEGER || value < fields[i].least || value > fields[i].most) {
            why = describeColumn(row, column, fields[i].column.name);
            return false;
        }
        values[i] = value;
    }
    return true;
}

std::string factName(sqlite3_stmt* row) {
    const auto* table = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const auto* factor = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    return std::string(table != nullptr ? table : "?") + "x" + (factor != nullptr ? factor : "?");
}

// Totals, then rows; the first that did not fit is described in firstBad.
Check readTables(sqlite3* db, MemoryPrefs& values, std::size_t& bad, std::string& firstBad) {
    int rc;
    const Statement totals = prepareStatement(db, selectOf(kTotalsFields, "answer_totals", "table_no, factor").c_str(), rc);
    if (!totals) return failure(db, rc);
    std::array<std::int64_t, kTotalsFields.size()> t{};
    std::string why;
    while ((rc = sqlite3_step(totals.get())) == SQLITE_ROW) {
        bool fits = readFields(totals.get(), kTotalsFields, t, why);
        // A fold counts a right first try, and keeps a try in its tail, only with a question.
        if (fits && t[3] > t[2]) {
            fits = false;
            why = "it has more right first tries than questions";
        } else if (fits && t[10] > t[2]) {
            fits = false;
            why = "it keeps more tries than it had questions";
        }
        if (!fits) {
            if (bad++ == 0) firstBad = "the totals of " + factName(totals.get()) + ", " + why;
            continue;
        }
        const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(t[i]); };
        values.loadAnswerTotals({i32(0), i32(1)},
                                FactTotals{i32(2), i32(3), i32(4), i32(5), t[6], {i32(7), i32(8), i32(9)}, i32(10)});
    }
    if (rc != SQLITE_DONE) return failure(db, rc);

    const Statement rows = prepareStatement(db, selectOf(kRowFields, "answers", "id").c_str(), rc);
    if (!rows) return failure(db, rc);
    std::array<std::int64_t, kRowFields.size()> r{};
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (!readFields(rows.get(), kRowFields, r, why)) {
            if (bad++ == 0) firstBad = "answer " + std::to_string(sqlite3_column_int64(rows.get(), 0)) + ", " + why;
            continue;
        }
        const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(r[i]); };
        values.loadAnswerRow(AnswerRow{r[0], r[1], r[2], i32(3), i32(4), i32(5), r[6] == 1, i32(7), i32(8), i32(9)});
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    return usable();
}

} // namespace

Check checkRecordShape(sqlite3* db, std::int32_t version) {
    static const auto kRowColumns = columnsOf(kRowFields);
    static const auto kTotalsColumns = columnsOf(kTotalsFields);
    struct Table {
        const char* name;
        std::span<const Column> columns;
    };
    int absent = 0;
    for (const Table& table : {Table{"answers", kRowColumns}, Table{"answer_totals", kTotalsColumns}}) {
        int rc = SQLITE_OK;
        switch (findTable(db, table.name, table.columns, rc)) {
        case TableFound::Failed:
            return failure(db, rc);
        case TableFound::Ours:
            break;
        case TableFound::Absent:
            // Before version 1 the tables are made when the store is opened for writing.
            if (version >= 1) return {Verdict::Bad, "it is damaged: its " + std::string(table.name) + " table is missing", false};
            ++absent;
            break;
        case TableFound::Other:
            return {Verdict::Bad,
                    "it is damaged: its " + std::string(table.name) + " table is not the one the game makes", false};
        }
    }
    return usable(absent == 2);
}

Check loadRecord(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log) {
    std::size_t bad = 0;
    std::string firstBad;
    const Check check = readTables(db, values, bad, firstBad);
    if (bad > 0) {
        log.warn("Ignoring " + std::to_string(bad) + (bad == 1 ? " row" : " rows") + " of the answer record in " +
                 path + " that the game could not have written (the first: " + firstBad +
                 "). The game leaves them out of the record.");
    }
    return check;
}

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
      insertRow_(nullptr, &sqlite3_finalize) {}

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

int RecordWriter::write(const AnswerRecord& record, bool rewrite) {
    int rc = SQLITE_DONE;
    const auto step = [&rc](sqlite3_stmt* s) {
        if (rc == SQLITE_DONE) rc = runOnce(s);
    };
    if (rewrite || record.clearedSinceSave()) {
        step(clearRows_.get());
        step(clearTotals_.get());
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
    return rc;
}

} // namespace engine::prefs
