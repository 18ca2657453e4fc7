#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/StoreCheck.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// The store as SQLite sees it: opening, checking, reading and readying it
// for writing. The flags and codes are SQLite's own, so callers include
// sqlite3.h themselves; this header never does.
namespace engine::prefs {

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// SQLite's words, with the system's when an I/O call failed.
std::string sqliteReason(sqlite3* db);
// What a failed SQLite call says about the store.
Check failure(sqlite3* db, int rc);

// Null with the reason in error when SQLite can't open path with flags.
Db openDb(const std::string& path, int flags, std::string& error);
Statement prepareStatement(sqlite3* db, const char* sql, int& rc);
// Steps a statement once and readies it for the next run.
int runOnce(sqlite3_stmt* statement);

// One column of a table the game makes; every one is NOT NULL.
struct Column {
    std::string_view name;
    std::string_view type;
    // Its place in the primary key from 1, 0 for none.
    int primaryKey;
};

// What a file holds under the name of one of the game's tables: nothing,
// the table as the game makes it, or something else (another shape, a view,
// a schema row SQLite makes nothing of). Failed: rc says why.
enum class TableFound { Absent, Ours, Other, Failed };
TableFound findTable(sqlite3* db, std::string_view table, std::span<const Column> columns, int& rc);

// The full check of an open store, then every row read into values: the
// keys (one whose value is no 32-bit integer is logged and left out) and the
// answer record. oursById: the header carries the game's application id.
// A store newer than the program is read as far as it can be and never
// called damaged; check.version tells the caller.
Check readStore(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log, bool oursById);

// Makes a store the game can write: rollback journal, commits that reach the
// folder, and our id and tables in place, a store of an older version brought
// to this one, all in one transaction. Only called on a file known to be
// ours, of a version the program knows (check.version from readStore).
int prepareForWriting(sqlite3* db, bool fresh, std::int32_t version);

// Whether a database without an id holds our table. Read as immutable, so
// SQLite neither plays back nor deletes a journal of somebody else's file.
bool holdsOurTable(const std::string& path);

} // namespace engine::prefs
