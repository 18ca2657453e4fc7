// Every byte of a small store flipped in turn, as a failing disk or memory
// might, and opened the way the game opens it. Only one outcome is wrong:
// a store that starts afresh (or plays from memory for good) while the old
// file stays where it was, so that each start loses the child's progress
// again without a word. A store that reads as a newer game's is played from
// memory, but with the title's word and its file untouched.
#include "LogRecorder.h"
#include "TestFiles.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

using testsupport::LogRecorder;
using testsupport::TempFolder;

using Values = std::map<std::string, std::int32_t>;

// The keys a child's store holds after some play, no two values alike, so
// that a value moved into another key's place shows.
Values playedValues() {
    Values values{{"coins", 37}, {"currentLevel", 4}, {"pointsCounter", 2}, {"maxScore", 9},
                  {"music", 1},  {"effect", 0},       {"tutorial", 1},      {"corrCount", 151}};
    for (int table = 1; table <= 12; ++table) {
        values["corr" + std::to_string(table)] = 10 + table;
        values["totQues" + std::to_string(table)] = 30 + table;
    }
    return values;
}

// A few butted boxes, no two alike.
std::vector<AnswerRow> playedAnswers() {
    std::vector<AnswerRow> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(AnswerRow{0, 1700000000000 + 1000 * i, 5000 + 700 * i, 3 + i, 2 * i, 2 * i + (i % 2), i % 2 == 0,
                                 1 + i % 2, 2000 + 10 * i, 1000 + 10 * i});
    }
    return rows;
}

// A few facts in boxes of the game's schedule, no two alike.
std::map<AnswerRecord::Fact, FactBox> playedBoxes() {
    std::map<AnswerRecord::Fact, FactBox> boxes;
    for (int i = 0; i < 5; ++i) boxes[{2 + i, 3 * i}] = FactBox{i, 10 + 3 * i};
    return boxes;
}

// Keys, rows and boxes lost or changed.
int changesIn(const PrefsStore& store, const Values& stored, const std::vector<AnswerRow>& rows) {
    int changed = 0;
    for (const auto& [key, value] : stored) {
        if (!store.hasKey(key) || store.getInt(key) != value) ++changed;
    }
    const auto& kept = store.answers().rows();
    for (const AnswerRow& row : rows) {
        if (std::find(kept.begin(), kept.end(), row) == kept.end()) ++changed;
    }
    // A box that moved to another fact is one value changed, as a key renamed is.
    const auto boxes = playedBoxes();
    const auto& keptBoxes = store.answers().boxes();
    for (const auto& [fact, box] : boxes) {
        const auto kept = keptBoxes.find(fact);
        if (kept == keptBoxes.end() || kept->second != box) ++changed;
    }
    return changed + static_cast<int>(store.answers().folded().size());
}

// What became of one flipped copy; empty when the outcome is allowed.
std::string judge(const std::string& folder, const std::string& path, const std::string& flipped,
                  const Values& stored, const std::vector<AnswerRow>& rows) {
    LogRecorder recorder;
    auto opened = SqlitePrefs::open(path, recorder.log());
    if (!opened.store) return {};
    const auto warnings = recorder.lines(LogLevel::Warning);
    std::vector<std::string> aside;
    for (const std::string& name : testsupport::namesIn(folder)) {
        if (name.rfind("prefs.sqlite.bad-", 0) == 0) aside.push_back(folder + "/" + name);
    }
    if (!aside.empty()) {
        if (aside.size() != 1 || testsupport::readBytes(aside[0]) != flipped) return "moved aside, but not as it was";
        if (warnings.size() != 1 || warnings[0].find(aside[0]) == std::string::npos)
            return "moved aside without its one line: " + recorder.dump();
        if (opened.notice.find(aside[0]) == std::string::npos) return "moved aside without the notice";
        if (!opened.savesToDisk) return "moved aside, then played from memory: " + recorder.dump();
        return {};
    }
    const int changed = changesIn(*opened.store, stored, rows);
    // A flip in the version of the tables makes the store one of a newer
    // game: played from memory with the title's word, and left as it is.
    const bool newer = opened.notice.find("newer version") != std::string::npos;
    if (!opened.savesToDisk && !newer) return "left in place and played from memory: " + recorder.dump();
    if (newer) {
        opened.store.reset();
        if (testsupport::readBytes(path) != flipped) return "a newer store, but written to";
        if (warnings.size() != 1) return "a newer store without its one line: " + recorder.dump();
    }
    if (changed > 1)
        return std::to_string(changed) + " values lost or changed, the file left in place: " + recorder.dump();
    return {};
}

} // namespace

TEST(SqlitePrefsFlip, NoFlippedByteStartsAfreshWithoutMovingTheFileAside) {
    TempFolder folder;
    const std::string made = folder.file("made.sqlite");
    const Values stored = playedValues();
    std::vector<AnswerRow> rows = playedAnswers();
    {
        LogRecorder recorder;
        auto opened = SqlitePrefs::open(made, recorder.log());
        ASSERT_TRUE(opened.savesToDisk) << recorder.dump();
        for (const auto& [key, value] : stored) opened.store->setInt(key, value);
        for (AnswerRow& row : rows) row = opened.store->addAnswer(row);
        for (const auto& [fact, box] : playedBoxes()) opened.store->setFactBox(fact, box);
    }
    const std::string original = testsupport::readBytes(made).value();
    // The schema, the keys' table and its key index, and the record's three
    // tables, as in the game's own store.
    ASSERT_EQ(original.size(), 6u * 4096u);

    const std::string tries = folder.file("tries");
    const std::string path = tries + "/prefs.sqlite";
    // By the start of what went wrong: the flips and the first whole account.
    std::map<std::string, std::pair<std::vector<std::string>, std::string>> faults;
    for (const unsigned char mask : {0x01, 0xFF}) {
        for (std::size_t at = 0; at < original.size(); ++at) {
            std::filesystem::remove_all(tries);
            std::filesystem::create_directory(tries);
            std::string flipped = original;
            flipped[at] = static_cast<char>(static_cast<unsigned char>(flipped[at]) ^ mask);
            testsupport::writeBytes(path, flipped);
            const std::string fault = judge(tries, path, flipped, stored, rows);
            if (fault.empty()) continue;
            auto& [where, first] = faults[fault.substr(0, 40)];
            where.push_back(std::to_string(at) + "^" + std::to_string(mask));
            if (first.empty()) first = fault;
        }
    }
    for (const auto& [start, fault] : faults) {
        const auto& [where, first] = fault;
        std::string bytes;
        for (std::size_t i = 0; i < where.size() && i < 12; ++i) bytes += " " + where[i];
        ADD_FAILURE() << where.size() << " flips (byte^mask" << bytes << (where.size() > 12 ? " ..." : "")
                      << "): " << first;
    }
}
