/*
 * Reads a store's file straight through SQLite, so that a test compares what is on disk with what
 * the store says in memory. Each function opens a read-only connection of its own, runs its
 * queries and closes it again, and they share no state. Rows come back as lines of text in a fixed
 * order, so a plain vector comparison is enough.
 */
#include "RecordRows.h"

#include <sqlite3.h>

namespace testsupport {

namespace {

// Each row of the query, its columns joined by spaces.
void addLines(sqlite3* db, const char* sql, std::vector<std::string>& lines) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // A query that can't be prepared leaves SQLite's message in parentheses, so a missing
        // table shows in the comparison instead of passing for an empty one.
        lines.push_back(std::string("(") + sqlite3_errmsg(db) + ")");
        return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string line;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            if (i > 0) line += ' ';
            line += text != nullptr ? text : "NULL";
        }
        lines.push_back(line);
    }
    sqlite3_finalize(statement);
}

} // namespace

std::vector<std::string> recordInFile(const std::string& path) {
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        addLines(db, "SELECT 'totals', * FROM answer_totals ORDER BY table_no, factor", lines);
        addLines(db, "SELECT 'row', * FROM answers ORDER BY id", lines);
    }
    // Done after a failed open too: SQLite usually hands out a handle even then, and closing null
    // does nothing.
    sqlite3_close(db);
    return lines;
}

std::vector<std::string> boxesInFile(const std::string& path) {
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        addLines(db, "SELECT table_no, factor, box, since_game FROM fact_boxes ORDER BY table_no, factor", lines);
    }
    sqlite3_close(db);
    return lines;
}

long rowsInFile(const std::string& path, const std::string& table) {
    // Stays -1 until a count has really been read, which keeps a missing table apart from an empty
    // one, 0.
    long count = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = static_cast<long>(sqlite3_column_int64(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

} // namespace testsupport
