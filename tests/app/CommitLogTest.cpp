// --log-commits: the lines a run prints are exactly what reached the store.
#include "tests/app/ProgramProcess.h"
#include "tests/support/KeyValues.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own.
struct Scratch : testsupport::TempFolder {
    std::string store() const { return file("prefs.sqlite"); }
};

using testsupport::KeyValues;
using testsupport::kCommittedPrefix;

// The answer rows a line says were written, by id, as the line spells them
// ("ID:TABLExFACTOR:PICKED:right|wrong:TRY:RAW:THINK").
using Rows = std::map<long, std::string>;
// The facts' boxes, "BOX:SINCE" by "TABLExFACTOR".
using Boxes = std::map<std::string, std::string>;

// What the lines say the record holds.
struct Record {
    Rows rows;
    Boxes boxes;
};

// Splits a commit line's words into its keys and its record's changes,
// which are applied to rows in the order the line gives them.
std::string keyWordsOf(const std::string& words, Record& record) {
    Rows& rows = record.rows;
    std::istringstream in(words);
    std::string keys;
    for (std::string word; in >> word;) {
        if (word == "answers=cleared") {
            rows.clear();
            record.boxes.clear();
        } else if (word.rfind("answer-box=", 0) == 0) {
            // TABLExFACTOR:BOX:SINCE or TABLExFACTOR:gone
            const std::string box = word.substr(11);
            const auto colon = box.find(':');
            if (box.substr(colon + 1) == "gone") {
                record.boxes.erase(box.substr(0, colon));
            } else {
                record.boxes[box.substr(0, colon)] = box.substr(colon + 1);
            }
        } else if (word.rfind("answers-removed=", 0) == 0) {
            std::istringstream ids(word.substr(16));
            for (std::string id; std::getline(ids, id, ',');) rows.erase(std::stol(id));
        } else if (word.rfind("answers-folded-below=", 0) == 0) {
            rows.erase(rows.begin(), rows.lower_bound(std::stol(word.substr(21))));
        } else if (word.rfind("answer=", 0) == 0) {
            const std::string row = word.substr(7);
            rows[std::stol(row)] = row;
        } else {
            keys += word + " ";
        }
    }
    return keys;
}

// The rows of the store's answer record, spelled as a commit line spells them.
Rows rowsInStore(const std::string& path) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        const char* sql = "SELECT id, id || ':' || table_no || 'x' || factor || ':' || picked || ':' ||"
                          " CASE right WHEN 1 THEN 'right' ELSE 'wrong' END || ':' || attempt || ':' || raw_ms ||"
                          " ':' || think_ms FROM answers";
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW) {
                rows[static_cast<long>(sqlite3_column_int64(query, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
            }
        } else {
            rows[-1] = sqlite3_errmsg(db);
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
}

// The facts' boxes in the store, spelled as a commit line spells them.
Boxes boxesInStore(const std::string& path) {
    Boxes boxes;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        const char* sql = "SELECT table_no || 'x' || factor, box || ':' || since_game FROM fact_boxes";
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW) {
                boxes[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
            }
        } else {
            boxes["(unreadable)"] = sqlite3_errmsg(db);
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return boxes;
}

} // namespace

TEST(CommitLog, ReplayingTheLinesGivesWhatTheStoreHolds) {
    Scratch scratch;
    const auto run = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--headless", "--prefs", scratch.store(),
                                                                      "--tables", "4,6", "--seed", "5", "--autoplay",
                                                                      "0.7", "--frames", "9000", "--log-commits"});
    ASSERT_EQ(run.status, 0) << run.err;

    KeyValues replayed;
    Record record;
    int lines = 0, groups = 0;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind(kCommittedPrefix, 0) != 0) continue;
        const std::string words = line.substr(kCommittedPrefix.size());
        ASSERT_NE(words.find_first_not_of(' '), std::string::npos) << line;
        // A wrong butt's row is committed alone, without a key.
        const KeyValues pairs = testsupport::pairsOf(keyWordsOf(words, record));
        ++lines;
        if (pairs.size() > 1) ++groups;
        for (const auto& [key, value] : pairs) replayed[key] = value;
    }
    // Answers and level-ups are committed as one transaction each.
    EXPECT_GT(lines, 20) << run.err;
    EXPECT_GT(groups, 5) << run.err;

    const auto dump = testsupport::runProgramProcess(MJ_PROGRAM_PATH, {"--prefs", scratch.store(), "--dump-prefs"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(replayed, testsupport::pairsOf(dump.out));
    EXPECT_EQ(record.rows, rowsInStore(scratch.store())) << "the answer record's rows, as the lines told them";
    EXPECT_EQ(record.boxes, boxesInStore(scratch.store())) << "the facts' boxes, as the lines told them";
}

TEST(CommitLog, WithoutTheOptionNothingIsPrinted) {
    Scratch scratch;
    const auto run = testsupport::runProgramProcess(
        MJ_PROGRAM_PATH, {"--headless", "--prefs", scratch.store(), "--screen", "2) Scene1", "--tables", "4", "--seed",
                          "5", "--autoplay", "1", "--frames", "1200"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("committed"), std::string::npos) << run.err;
}
