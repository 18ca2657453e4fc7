#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/AnswerRecord.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreCheck.h"
#include "engine/prefs/StoreDatabase.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;

// The answer record in the store's file: its three tables, reading them, and
// writing what changed in the transaction of the keys written with it.
namespace engine::prefs {

// The version of the game's tables (PRAGMA user_version) this program
// writes: 0 was the keys alone, 1 adds the answer record, 2 the facts' boxes.
inline constexpr std::int32_t kRecordVersion = 2;

// Makes the record's tables where they are missing; run inside a transaction.
extern const char* const kCreateRecordTables;

// The record's tables as the game makes them, each where present; a store
// without a table its version has (the rows and totals from 1, the boxes
// from 2) is damaged too. fresh: none is there yet, so there is nothing to read.
Check checkRecordShape(sqlite3* db, std::int32_t version);

// The totals, then the rows by id, then the boxes where the file has their
// table, read into values. A row, a total or a box whose value does not fit
// its field is left out (the file keeps it), and all of them together get
// one log line.
Check loadRecord(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log);

// What a commit writes of the record (see SqlitePrefs::CommittedAnswers);
// with rewrite, everything is cleared and then written from memory.
SqlitePrefs::CommittedAnswers changesToWrite(const AnswerRecord& record, bool rewrite);

// Rows not in the file yet: every row when it is to be rewritten.
std::size_t rowsToWrite(const AnswerRecord& record, bool rewrite);

// Whether a file read back as fileRecord holds just what memory saved last,
// so that what waits in memory can go on top of it.
bool holdsWhatWasSaved(const AnswerRecord& fileRecord, const AnswerRecord& memory);

// The prepared statements that write the record's changes.
class RecordWriter {
public:
    RecordWriter();
    // False with SQLite's code in rc when a statement won't compile.
    bool prepare(sqlite3* db, int& rc);
    // Inside the caller's transaction: what changed since the record's last
    // save, or, with rewrite, everything. SQLITE_DONE when every step was.
    int write(const AnswerRecord& record, bool rewrite);

private:
    int writeTotals(const AnswerRecord::Fact& fact, const FactTotals& totals);
    int writeRow(const AnswerRow& row);
    int writeBox(const AnswerRecord::Fact& fact, const FactBox* box);

    Statement clearRows_;
    Statement clearTotals_;
    Statement removeRow_;
    Statement removeBelow_;
    Statement upsertTotals_;
    Statement insertRow_;
    Statement clearBoxes_;
    Statement upsertBox_;
    Statement removeBox_;
};

} // namespace engine::prefs
