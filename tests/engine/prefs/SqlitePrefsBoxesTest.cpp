// The facts' boxes of the game's schedule in the store's file: committed with
// the answer that moved them, dropped with their fact or the whole record,
// read back at the next start, and left out when the game could not have
// written them.
#include "RecordStoreTest.h"
#include "TestFiles.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using ::testing::HasSubstr;
using testsupport::answerRow;
using testsupport::boxesInFile;
using testsupport::LogRecorder;
using testsupport::Rows;
using testsupport::rowsInFile;
using testsupport::rowsOf;
using Boxes = std::map<AnswerRecord::Fact, FactBox>;
using Written = std::vector<std::pair<AnswerRecord::Fact, std::optional<FactBox>>>;

class SqlitePrefsBoxesTest : public testsupport::RecordStoreTest {};

} // namespace

TEST_F(SqlitePrefsBoxesTest, BoxesAreCommittedWithTheAnswerThatMovedThemAndReadAtTheNextStart) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    Rows rows;
    {
        PrefsTransaction scope(*store);
        store->setInt("corrCount", 1);
        rows.push_back(store->addAnswer(answerRow(1)));
        store->setFactBox({7, 8}, FactBox{1, 3});
        store->setFactBox({3, 4}, FactBox{0, 3});
        EXPECT_EQ(rowsInFile(path, "fact_boxes"), 0) << "nothing before the event's end";
    }
    ASSERT_EQ(commits.size(), 1u) << "the row, its count and the boxes in one commit";
    EXPECT_EQ(commits[0].second.added, rows);
    EXPECT_EQ(commits[0].second.boxes, (Written{{{3, 4}, FactBox{0, 3}}, {{7, 8}, FactBox{1, 3}}}));
    EXPECT_EQ(boxesInFile(path), (std::vector<std::string>{"3 4 0 3", "7 8 1 3"}));

    {
        PrefsTransaction scope(*store);
        rows.push_back(store->addAnswer(answerRow(2)));
        store->setFactBox({7, 8}, FactBox{2, 4});
        store->removeFactBox({3, 4});
        // Set and dropped in the same event: the file never had it.
        store->setFactBox({12, 0}, FactBox{5, 4});
        store->removeFactBox({12, 0});
    }
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].second.boxes,
              (Written{{{3, 4}, std::nullopt}, {{7, 8}, FactBox{2, 4}}, {{12, 0}, std::nullopt}}));
    EXPECT_EQ(boxesInFile(path), (std::vector<std::string>{"7 8 2 4"}));
    store->removeFactBox({3, 4});
    EXPECT_EQ(commits.size(), 2u) << "a fact without a box has nothing to drop";
    EXPECT_FALSE(store->answersWaiting());
    store.reset();

    AnswerRecord back = reopened();
    EXPECT_EQ(back.boxes(), (Boxes{{{7, 8}, FactBox{2, 4}}}));
    EXPECT_EQ(rowsOf(back), rows);
    EXPECT_FALSE(back.unsaved());

    // The report card's Reset: the boxes go with the rows, even one set in
    // the same event before it; one set after it stays.
    store = openStore();
    ASSERT_NE(store, nullptr);
    commits.clear();
    {
        PrefsTransaction scope(*store);
        store->setFactBox({1, 0}, FactBox{1, 5});
        store->clearAnswers();
        store->setFactBox({5, 5}, FactBox{0, 5});
    }
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_TRUE(commits[0].second.cleared);
    EXPECT_EQ(commits[0].second.boxes, (Written{{{5, 5}, FactBox{0, 5}}}));
    store->clearAnswers();
    EXPECT_TRUE(boxesInFile(path).empty());
    store->setFactBox({6, 6}, FactBox{3, 9});
    store.reset();
    EXPECT_EQ(reopened().boxes(), (Boxes{{{6, 6}, FactBox{3, 9}}}));
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

TEST_F(SqlitePrefsBoxesTest, AReadOnlyLookSeesTheBoxesWhileTheGameHoldsTheStore) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    store->setFactBox({7, 8}, FactBox{2, 14});
    store->setFactBox({12, 12}, FactBox{0, 0});
    const auto before = testsupport::readBytes(path);
    EXPECT_EQ(inFile().boxes(), store->answers().boxes());
    EXPECT_TRUE(testsupport::readBytes(path) == before);
}

namespace {

// A box in the file the game could not have written: 7x8's box spoiled.
struct BadBox {
    const char* label;
    std::string sql;
    const char* said;
    // Lines at the start after 7x8 is written again: none when that wrote
    // over what was spoiled, one when it is another fact's or a row's.
    std::size_t warningsAfter;
};

void PrintTo(const BadBox& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsBadBox : public SqlitePrefsBoxesTest, public ::testing::WithParamInterface<BadBox> {};

} // namespace

TEST_P(SqlitePrefsBadBox, IsLeftOutWithOneLineForTheWholeRecordAndStaysInTheFileUntilWrittenAgain) {
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        addRows(*store, 2);
        store->setFactBox({7, 8}, FactBox{2, 14});
        store->setFactBox({3, 4}, FactBox{1, 5});
    }
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    const auto spoiled = boxesInFile(path);
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr(path));
    EXPECT_THAT(warnings[0], HasSubstr(GetParam().said));
    EXPECT_EQ(store->answers().boxes(), (Boxes{{{3, 4}, FactBox{1, 5}}}));
    EXPECT_FALSE(store->answersWaiting()) << "left as it is until written over";

    store->setFactBox({3, 4}, FactBox{2, 6});
    EXPECT_EQ(boxesInFile(path).size(), spoiled.size()) << "the spoiled box stays in the file";
    store->setFactBox({7, 8}, FactBox{0, 20});
    EXPECT_FALSE(store->saveFailing()) << recorder.dump();
    store.reset();

    LogRecorder again;
    auto opened = SqlitePrefs::open(path, again.log());
    ASSERT_TRUE(opened.savesToDisk) << again.dump();
    EXPECT_EQ(opened.store->answers().boxes(), (Boxes{{{3, 4}, FactBox{2, 6}}, {{7, 8}, FactBox{0, 20}}}));
    EXPECT_EQ(again.count(LogLevel::Warning), GetParam().warningsAfter) << again.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, SqlitePrefsBadBox,
    ::testing::Values(
        BadBox{"NegativeBox", "UPDATE fact_boxes SET box = -1 WHERE table_no = 7;",
               "1 row of the answer record", 0},
        BadBox{"SinceGameText", "UPDATE fact_boxes SET since_game = 'x' WHERE table_no = 7;",
               "the first: the box of 7x8, its since_game is text", 0},
        BadBox{"SinceGameNegative", "UPDATE fact_boxes SET since_game = -2 WHERE table_no = 7;",
               "its since_game, the number -2, does not fit", 0},
        BadBox{"BoxAFraction", "UPDATE fact_boxes SET box = 1.5 WHERE table_no = 7;", "its box is the fraction", 0},
        BadBox{"TableTooBigFor32Bits", "UPDATE fact_boxes SET table_no = 1099511627776 WHERE table_no = 7;",
               "the box of 1099511627776x8, its table_no, the number 1099511627776, does not fit", 1},
        // A spoiled row and a spoiled box are told in the same line.
        BadBox{"WithASpoiledRow",
               "UPDATE fact_boxes SET box = -1 WHERE table_no = 7; UPDATE answers SET right = 2 WHERE id = 1;",
               "2 rows of the answer record", 1}),
    [](const auto& info) { return std::string(info.param.label); });
