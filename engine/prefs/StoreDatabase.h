#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/StoreCheck.h"

#include <memory>
#include <string>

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

// The full check of an open store, then every row read into values; a row
// whose value is no 32-bit integer is logged and left out. oursById: the
// header carries the game's application id.
Check readStore(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log, bool oursById);

// Makes a store the game can write: rollback journal, commits that reach the
// folder, and our id and table in place. Only called on a file known to be ours.
int prepareForWriting(sqlite3* db, bool fresh);

// Whether a database without an id holds our table. Read as immutable, so
// SQLite neither plays back nor deletes a journal of somebody else's file.
bool holdsOurTable(const std::string& path);

} // namespace engine::prefs
