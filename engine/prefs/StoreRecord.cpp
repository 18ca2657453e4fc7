#include "engine/prefs/StoreRecord.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace engine::prefs {

// The fold's totals and the facts' boxes have a primary key of two small
// numbers and nothing else to look them up by, so they need no rowid (and no
// index beside them).
const char* const kCreateRecordTables =
    "CREATE TABLE IF NOT EXISTS answers(id INTEGER PRIMARY KEY NOT NULL, wall_ms INTEGER NOT NULL,"
    " game_ms INTEGER NOT NULL, table_no INTEGER NOT NULL, factor INTEGER NOT NULL, picked INTEGER NOT NULL,"
    " right INTEGER NOT NULL, attempt INTEGER NOT NULL, raw_ms INTEGER NOT NULL, think_ms INTEGER NOT NULL);"
    " CREATE TABLE IF NOT EXISTS answer_totals(table_no INTEGER NOT NULL, factor INTEGER NOT NULL,"
    " questions INTEGER NOT NULL, right_first INTEGER NOT NULL, wrong_butts INTEGER NOT NULL,"
    " best_think_ms INTEGER NOT NULL, last_wall_ms INTEGER NOT NULL, tail1 INTEGER NOT NULL,"
    " tail2 INTEGER NOT NULL, tail3 INTEGER NOT NULL, tail_count INTEGER NOT NULL,"
    " PRIMARY KEY(table_no, factor)) WITHOUT ROWID;"
    " CREATE TABLE IF NOT EXISTS fact_boxes(table_no INTEGER NOT NULL, factor INTEGER NOT NULL,"
    " box INTEGER NOT NULL, since_game INTEGER NOT NULL, PRIMARY KEY(table_no, factor)) WITHOUT ROWID; ";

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

// In FactBox's order after the fact. The schedule numbers its boxes and its
// games from 0.
constexpr std::array<Field, 4> kBoxFields{{
    {{"table_no", "INTEGER", 1}, kInt32Min, kInt32Max},
    {{"factor", "INTEGER", 2}, kInt32Min, kInt32Max},
    {{"box", "INTEGER", 0}, 0, kInt32Max},
    {{"since_game", "INTEGER", 0}, 0, kInt32Max},
}};

// A record table: its name, and the version of the game's tables that brought it.
struct RecordTable {
    const char* name;
    std::int32_t since;
};
constexpr std::array<RecordTable, 3> kRecordTables{{{"answers", 1}, {"answer_totals", 1}, {"fact_boxes", 2}}};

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

// What reading the record met: rows left out, and the first of them described.
struct LeftOut {
    std::size_t count = 0;
    std::string first;

    void add(const std::string& what) {
        if (count++ == 0) first = what;
    }
};

Check readTotals(sqlite3* db, MemoryPrefs& values, LeftOut& bad) {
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
            bad.add("the totals of " + factName(totals.get()) + ", " + why);
            continue;
        }
        const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(t[i]); };
        values.loadAnswerTotals({i32(0), i32(1)},
                                FactTotals{i32(2), i32(3), i32(4), i32(5), t[6], {i32(7), i32(8), i32(9)}, i32(10)});
    }
    return rc == SQLITE_DONE ? usable() : failure(db, rc);
}

Check readRows(sqlite3* db, MemoryPrefs& values, LeftOut& bad) {
    int rc;
    const Statement rows = prepareStatement(db, selectOf(kRowFields, "answers", "id").c_str(), rc);
    if (!rows) return failure(db, rc);
    std::array<std::int64_t, kRowFields.size()> r{};
    std::string why;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (!readFields(rows.get(), kRowFields, r, why)) {
            bad.add("answer " + std::to_string(sqlite3_column_int64(rows.get(), 0)) + ", " + why);
            continue;
        }
        const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(r[i]); };
        values.loadAnswerRow(AnswerRow{r[0], r[1], r[2], i32(3), i32(4), i32(5), r[6] == 1, i32(7), i32(8), i32(9)});
    }
    return rc == SQLITE_DONE ? usable() : failure(db, rc);
}

Check readBoxes(sqlite3* db, MemoryPrefs& values, LeftOut& bad) {
    int rc;
    const Statement boxes = prepareStatement(db, selectOf(kBoxFields, "fact_boxes", "table_no, factor").c_str(), rc);
    if (!boxes) return failure(db, rc);
    std::array<std::int64_t, kBoxFields.size()> b{};
    std::string why;
    while ((rc = sqlite3_step(boxes.get())) == SQLITE_ROW) {
        if (!readFields(boxes.get(), kBoxFields, b, why)) {
            bad.add("the box of " + factName(boxes.get()) + ", " + why);
            continue;
        }
        const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(b[i]); };
        values.loadFactBox({i32(0), i32(1)}, FactBox{i32(2), i32(3)});
    }
    return rc == SQLITE_DONE ? usable() : failure(db, rc);
}

// Totals, then rows, then boxes, each only where the file has its table: a
// store of an older version has not got them all yet, and a newer game's
// store is read as far as it goes.
Check readTables(sqlite3* db, MemoryPrefs& values, LeftOut& bad) {
    static const auto kRowColumns = columnsOf(kRowFields);
    static const auto kTotalsColumns = columnsOf(kTotalsFields);
    static const auto kBoxColumns = columnsOf(kBoxFields);
    struct Reading {
        const char* table;
        std::span<const Column> columns;
        Check (*read)(sqlite3*, MemoryPrefs&, LeftOut&);
    };
    for (const Reading& reading : {Reading{"answer_totals", kTotalsColumns, readTotals},
                                   Reading{"answers", kRowColumns, readRows},
                                   Reading{"fact_boxes", kBoxColumns, readBoxes}}) {
        int rc = SQLITE_OK;
        const TableFound found = findTable(db, reading.table, reading.columns, rc);
        if (found == TableFound::Failed) return failure(db, rc);
        if (found == TableFound::Absent) continue;
        const Check check = reading.read(db, values, bad);
        if (check.verdict != Verdict::Usable) return check;
    }
    return usable();
}

} // namespace

Check checkRecordShape(sqlite3* db, std::int32_t version) {
    static const auto kRowColumns = columnsOf(kRowFields);
    static const auto kTotalsColumns = columnsOf(kTotalsFields);
    static const auto kBoxColumns = columnsOf(kBoxFields);
    const std::array<std::span<const Column>, kRecordTables.size()> columns{kRowColumns, kTotalsColumns, kBoxColumns};
    std::size_t absent = 0;
    for (std::size_t i = 0; i < kRecordTables.size(); ++i) {
        const RecordTable& table = kRecordTables[i];
        int rc = SQLITE_OK;
        switch (findTable(db, table.name, columns[i], rc)) {
        case TableFound::Failed:
            return failure(db, rc);
        case TableFound::Ours:
            break;
        case TableFound::Absent:
            // Before its version a table is made when the store is opened for writing.
            if (version >= table.since) {
                return {Verdict::Bad, "it is damaged: its " + std::string(table.name) + " table is missing", false};
            }
            ++absent;
            break;
        case TableFound::Other:
            return {Verdict::Bad,
                    "it is damaged: its " + std::string(table.name) + " table is not the one the game makes", false};
        }
    }
    return usable(absent == kRecordTables.size());
}

Check loadRecord(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log) {
    LeftOut bad;
    const Check check = readTables(db, values, bad);
    if (bad.count > 0) {
        log.warn("Ignoring " + std::to_string(bad.count) + (bad.count == 1 ? " row" : " rows") +
                 " of the answer record in " + path + " that the game could not have written (the first: " +
                 bad.first + "). The game leaves them out of the record.");
    }
    return check;
}

} // namespace engine::prefs
