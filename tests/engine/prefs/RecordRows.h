#pragma once

// Answer rows for the store's tests, and the record as the file holds it.

#include "engine/prefs/AnswerRecord.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// So that a failed comparison shows the rows.
inline void PrintTo(const AnswerRow& r, std::ostream* out) {
    *out << "{id " << r.id << ", " << r.table << "x" << r.factor << " picked " << r.picked
         << (r.right ? " right" : " wrong") << " try " << r.attempt << ", wall " << r.wallMs << " game " << r.gameMs
         << ", raw " << r.rawMs << " think " << r.thinkMs << "}";
}

inline void PrintTo(const FactTotals& t, std::ostream* out) {
    *out << "{questions " << t.questions << " rightFirst " << t.rightFirst << " wrong " << t.wrongButts << " best "
         << t.bestThinkMs << " last " << t.lastWallMs << " tail " << t.tail[0] << "," << t.tail[1] << ","
         << t.tail[2] << " (" << t.tailCount << ")}";
}

} // namespace engine

namespace testsupport {

// The n-th of a run of butted boxes, no two alike: the tables and factors go
// round, every third is wrong, and each wrong one is followed by a second try.
inline engine::AnswerRow answerRow(int n) {
    engine::AnswerRow row;
    row.wallMs = 1'700'000'000'000 + 1000LL * n;
    row.gameMs = 400LL * n;
    row.table = 1 + n % 12;
    row.factor = n % 13;
    row.right = n % 3 != 0;
    row.picked = row.right ? row.factor : (row.factor + 1) % 13;
    row.attempt = 1 + (n % 3 == 1 ? 1 : 0);
    row.rawMs = 1500 + n % 997;
    row.thinkMs = 600 + n % 701;
    return row;
}

// Every row of the record's two tables as the file holds them, one line
// each, totals first; nothing when the file can't be read.
std::vector<std::string> recordInFile(const std::string& path);

// Every fact's box as the file holds it, "TABLE FACTOR BOX SINCE_GAME" in
// fact order; nothing when the file can't be read.
std::vector<std::string> boxesInFile(const std::string& path);

// Counts rows of a table in the file; -1 when it can't be read.
long rowsInFile(const std::string& path, const std::string& table);

} // namespace testsupport
