// The answer record in the store's file: rows that last, that are committed
// with the keys of their event, that fold into totals past the newest
// 20,000, and that are left out when the game could not have written them.
#include "RecordStoreTest.h"
#include "TestFiles.h"
#include "engine/prefs/CommitWords.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using ::testing::HasSubstr;
using testsupport::answerRow;
using testsupport::LogRecorder;
using testsupport::Rows;
using testsupport::rowsInFile;
using testsupport::rowsOf;
using Committed = SqlitePrefs::Committed;
using CommittedAnswers = SqlitePrefs::CommittedAnswers;

// The fixture adds nothing to RecordStoreTest. It gives these tests their own suite name and is
// the base of the parameterised bad-cell suite further down. The path, recorder, commits,
// openStore() and reopened() used below are inherited.
class SqlitePrefsRecordTest : public testsupport::RecordStoreTest {};

} // namespace

TEST_F(SqlitePrefsRecordTest, RowsSurviveClosingAndReopeningEvenAtTheLimitsOfTheirFields) {
    // The minimum is written below as -max - 1, because negating the true minimum would overflow a
    // signed integer. The second row puts both ends of the 64-bit and 32-bit ranges into one row,
    // so a column that is narrowed or clamped on its way to the file shows up.
    constexpr auto i64 = std::numeric_limits<std::int64_t>::max();
    constexpr auto i32 = std::numeric_limits<std::int32_t>::max();
    // The store keeps whatever it is given; the start-up repair judges.
    const Rows given{
        answerRow(1),
        AnswerRow{0, i64, -i64 - 1, -i32 - 1, i32, -7, true, i32, -i32 - 1, i32},
        AnswerRow{0, -1, 0, 0, 0, 0, false, 0, 0, -1},
    };
    Rows kept;
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        // addAnswer() hands back the row as stored, with its id filled in. The returned rows, not
        // the given ones, are what the reopened file must match.
        for (const AnswerRow& row : given) kept.push_back(store->addAnswer(row));
    }
    ASSERT_EQ(kept.size(), 3u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].id, static_cast<std::int64_t>(i + 1));
        // Apart from the id, which the store assigns from 1 upwards in a new file, the row must
        // come back exactly as it was given.
        AnswerRow expected = given[i];
        expected.id = kept[i].id;
        EXPECT_EQ(kept[i], expected);
    }
    const AnswerRecord back = reopened();
    EXPECT_EQ(rowsOf(back), kept);
    EXPECT_TRUE(back.folded().empty());
    EXPECT_FALSE(back.unsaved());
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

TEST_F(SqlitePrefsRecordTest, ARightAnswersRowAndItsCountsAreOneCommitAndAWrongButtsRowIsOneOfItsOwn) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    store->setInt("corrCount", 4);
    // Setting corrCount to 4 is setup. Dropping its commit makes commits[0] the event below, and
    // the value 5 in the file can then only come from that event.
    commits.clear();
    AnswerRow right;
    {
        // The writes made while this scope lives are held back, and its destructor at the closing
        // brace commits them together. The two checks before that brace see 0 rows in the file and
        // 1 row still waiting in the store.
        PrefsTransaction scope(*store);
        store->setInt("corrCount", 5);
        store->setInt("corr7", 2);
        right = store->addAnswer(answerRow(1));
        EXPECT_EQ(rowsInFile(path, "answers"), 0) << "nothing before the event's end";
        EXPECT_EQ(store->unsavedAnswerCount(), 1u);
    }
    ASSERT_EQ(commits.size(), 1u);
    // The keys are expected in key order, corr7 before corrCount, although they were set the other
    // way round.
    EXPECT_EQ(commits[0].first, (Committed{{"corr7", 2}, {"corrCount", 5}}));
    EXPECT_EQ(commits[0].second.added, Rows{right});
    EXPECT_FALSE(commits[0].second.cleared);
    EXPECT_EQ(rowsInFile(path, "answers"), 1);
    EXPECT_EQ(testsupport::queryText(path, "SELECT value FROM prefs WHERE key = 'corrCount'"), "5");

    // With no transaction open, the row makes a commit by itself. Its key list is empty, and no
    // second call is needed to get it into the file.
    const AnswerRow wrong = store->addAnswer(answerRow(3));
    ASSERT_EQ(commits.size(), 2u) << "a row alone is committed at once";
    EXPECT_TRUE(commits[1].first.empty());
    EXPECT_EQ(commits[1].second.added, Rows{wrong});
    EXPECT_EQ(rowsInFile(path, "answers"), 2);
    EXPECT_EQ(store->unsavedAnswerCount(), 0u);
    EXPECT_FALSE(store->answersWaiting());
}

TEST_F(SqlitePrefsRecordTest, PastTheNewest20000RowsTheOldestFoldIntoTotalsAndFileAndMemoryAgree) {
    constexpr int kOver = 25;
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    // Passing the limit by 25 folds ids 1 to 25 into the totals, so the file stays at kKept rows
    // while the totals stop being empty.
    addRows(*store, static_cast<int>(AnswerRecord::kKept) + kOver);
    EXPECT_EQ(rowsInFile(path, "answers"), static_cast<long>(AnswerRecord::kKept));
    ASSERT_FALSE(store->answers().folded().empty());
    // Then one at a time, each commit folding one more.
    for (int i = 0; i < 5; ++i) {
        store->addAnswer(answerRow(static_cast<int>(AnswerRecord::kKept) + kOver + i));
        // foldedBelow is an exclusive bound: ids smaller than it have gone into the totals, and it
        // is itself the oldest row still kept.
        EXPECT_EQ(commits.back().second.foldedBelow, store->answers().oldestKeptId());
    }
    const Rows rows = rowsOf(store->answers());
    const auto folded = store->answers().folded();
    // 25 rows were folded by the first batch and 5 by the loop, so ids 1 to 30 are gone and the
    // front row is 31.
    EXPECT_EQ(rows.front().id, kOver + 5 + 1);
    store.reset();

    EXPECT_EQ(rowsInFile(path, "answers"), static_cast<long>(AnswerRecord::kKept));
    // The totals are compared as a count first, then by value after reopening. Rows and totals
    // were copied before the reset because the store's own record goes away with it.
    EXPECT_EQ(rowsInFile(path, "answer_totals"), static_cast<long>(folded.size()));
    const AnswerRecord back = reopened();
    EXPECT_EQ(rowsOf(back), rows);
    EXPECT_EQ(back.folded(), folded);
    EXPECT_FALSE(back.unsaved()) << "the file held just the kept rows";
}

// More rows than are kept, as no game writes them: the oldest fold at once,
// and the next commit writes the fold.
TEST_F(SqlitePrefsRecordTest, AFileHoldingMoreRowsThanAreKeptFoldsThemAtTheStart) {
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        addRows(*store, static_cast<int>(AnswerRecord::kKept));
    }
    // Ids 1 to 3 are copied to 20001 to 20003 behind the store's back, which needs the store
    // closed by the block above. The file then holds kKept + 3 rows, so loading must fold the
    // three oldest, and id 4 becomes the oldest kept.
    ASSERT_EQ(testsupport::runSql(path, "INSERT INTO answers SELECT id + 20000, wall_ms + 20000000, game_ms, table_no,"
                                        " factor, picked, right, attempt, raw_ms, think_ms FROM answers WHERE id <= 3;"),
              "");
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->answers().rows().size(), AnswerRecord::kKept);
    EXPECT_EQ(store->answers().oldestKeptId(), 4);
    EXPECT_TRUE(store->answersWaiting()) << "the fold waits for the next commit";
    // An unrelated key is enough: whatever is committed next carries the waiting fold with it, and
    // the file shrinks back to kKept rows.
    store->setInt("coins", 1);
    EXPECT_FALSE(store->answersWaiting());
    EXPECT_EQ(rowsInFile(path, "answers"), static_cast<long>(AnswerRecord::kKept));
    const Rows rows = rowsOf(store->answers());
    const auto folded = store->answers().folded();
    store.reset();
    const AnswerRecord back = reopened();
    EXPECT_EQ(rowsOf(back), rows);
    EXPECT_EQ(back.folded(), folded);
}

TEST_F(SqlitePrefsRecordTest, RemovedRowsAndAClearedRecordLeaveTheFileToo) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    // With kKept + 3 rows added, ids 1 to 3 are folded. That gives the clear further down some
    // totals to delete as well as rows.
    const Rows added = addRows(*store, static_cast<int>(AnswerRecord::kKept) + 3);
    ASSERT_GT(rowsInFile(path, "answer_totals"), 0);
    const std::int64_t oldest = store->answers().oldestKeptId();
    // As the start-up repair drops rows the game could not have written.
    {
        PrefsTransaction scope(*store);
        // Here oldest is 4, so rows 5 and 9 go. No row has the id 999999: it is still listed in
        // the commit but removes nothing, which is why the file loses 2 rows and not 3.
        store->removeAnswers({oldest + 1, oldest + 5, 999999});
        store->setInt("corrCount", 0);
    }
    ASSERT_FALSE(commits.empty());
    EXPECT_EQ(commits.back().second.removed, (std::vector<std::int64_t>{oldest + 1, oldest + 5, 999999}));
    EXPECT_EQ(rowsInFile(path, "answers"), static_cast<long>(AnswerRecord::kKept) - 2);
    // The file is read while the store is still open, so the removal must already be on disk and
    // not merely in memory.
    EXPECT_EQ(rowsOf(inFile()), rowsOf(store->answers()));

    store->clearAnswers();
    EXPECT_TRUE(commits.back().second.cleared);
    EXPECT_EQ(rowsInFile(path, "answers"), 0);
    EXPECT_EQ(rowsInFile(path, "answer_totals"), 0);
    const AnswerRow after = store->addAnswer(answerRow(1));
    // Rows may be gone, but their ids are not handed out again: the new id must exceed the last
    // one given before the clear, even though the table was empty.
    EXPECT_GT(after.id, added.back().id) << "ids keep rising after a clear";
    store.reset();
    const AnswerRecord back = reopened();
    EXPECT_EQ(rowsOf(back), Rows{after});
    EXPECT_TRUE(back.folded().empty());
}

TEST_F(SqlitePrefsRecordTest, AReadOnlyLookSeesTheRowsAndTotalsWhileTheGameHoldsTheStore) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    addRows(*store, static_cast<int>(AnswerRecord::kKept) + 2);
    const auto before = testsupport::readBytes(path);
    // The look gets a recorder of its own, so the warning count at the end covers the read-only
    // opening and nothing the store logged.
    LogRecorder look;
    const auto snapshot = SqlitePrefs::openReadOnly(path, look.log());
    ASSERT_NE(snapshot.values, nullptr) << snapshot.refusal;
    EXPECT_EQ(rowsOf(snapshot.values->answers()), rowsOf(store->answers()));
    EXPECT_EQ(snapshot.values->answers().folded(), store->answers().folded());
    // The same bytes before and after show that looking wrote nothing to the file. Comparing
    // inside EXPECT_TRUE keeps a failure from printing the file's contents.
    EXPECT_TRUE(testsupport::readBytes(path) == before);
    EXPECT_EQ(look.count(LogLevel::Warning), 0u) << look.dump();
}

namespace {

// A cell of the record the game could not have written.
struct BadCell {
    const char* label;
    std::string sql;
    const char* said;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCell. Without it, a failing case would be printed as raw bytes.
void PrintTo(const BadCell& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsRecordBadCell : public SqlitePrefsRecordTest, public ::testing::WithParamInterface<BadCell> {};

} // namespace

TEST_P(SqlitePrefsRecordBadCell, IsLeftOutWithOneLineForAllAndTheFileKeepsIt) {
    Rows saved;
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        saved = addRows(*store, 3);
    }
    // Rows 1 and 3 spoiled alike, or a total beside them.
    ASSERT_EQ(testsupport::runSql(path, GetParam().sql), "");
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    const auto warnings = recorder.lines(LogLevel::Warning);
    // Two spoiled rows must still give a single warning. The count also covers the first opening,
    // which therefore has to be silent.
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr(path));
    EXPECT_THAT(warnings[0], HasSubstr(GetParam().said));
    const bool total = std::string(GetParam().label).find("Total") != std::string::npos;
    // A bad total costs no rows, so all three come back. Otherwise rows 1 and 3 are left out and
    // saved[1], the row with id 2, remains.
    EXPECT_EQ(rowsOf(store->answers()), total ? saved : Rows{saved[1]});
    EXPECT_TRUE(store->answers().folded().empty());
    EXPECT_FALSE(store->answersWaiting()) << "left as it is until written over";

    // The next row may take the id of a spoiled one; it is saved all the same.
    store->addAnswer(answerRow(7));
    // With 1 and 3 left out, the highest id loaded is 2, so the new row may be given 3 while the
    // file still holds a spoiled row 3. Saving must cope with that clash.
    EXPECT_FALSE(store->saveFailing()) << recorder.dump();
    const Rows kept = rowsOf(store->answers());
    store.reset();
    EXPECT_EQ(rowsOf(reopened()), kept);
}

// SQLite can keep text or a fraction where a whole number is expected, so the loader has to check
// each cell's type as well as its range. In the totals, -1 stands for no tail time, which makes -2
// the first bad value. The last two cases have cells that are fine alone but contradict each
// other, such as 5 right first tries out of 2 questions.
INSTANTIATE_TEST_SUITE_P(
    Cells, SqlitePrefsRecordBadCell,
    ::testing::Values(
        BadCell{"Text", "UPDATE answers SET think_ms = 'slow' WHERE id IN (1, 3);",
                "2 rows of the answer record"},
        BadCell{"Fraction", "UPDATE answers SET raw_ms = 2.5 WHERE id IN (1, 3);", "raw_ms is the fraction"},
        BadCell{"TooBigFor32Bits", "UPDATE answers SET table_no = 5000000000 WHERE id IN (1, 3);",
                "table_no, the number 5000000000, does not fit"},
        BadCell{"RightNeitherZeroNorOne", "UPDATE answers SET right = 2 WHERE id IN (1, 3);", "the first: answer 1"},
        BadCell{"TotalWithATailPastThree",
                "INSERT INTO answer_totals VALUES(7, 8, 3, 3, 0, 900, 1700000000000, 900, 950, 990, 4);",
                "the totals of 7x8, its tail_count"},
        BadCell{"TotalWithNegativeQuestions",
                "INSERT INTO answer_totals VALUES(7, 8, -3, 0, 0, -1, 1700000000000, -1, -1, -1, 0);",
                "the totals of 7x8, its questions, the number -3"},
        BadCell{"TotalWithATailTimeBelowNone",
                "INSERT INTO answer_totals VALUES(7, 8, 1, 1, 0, 900, 1700000000000, -2, -1, -1, 1);",
                "the totals of 7x8, its tail1"},
        BadCell{"TotalWithMoreRightThanQuestions",
                "INSERT INTO answer_totals VALUES(7, 8, 2, 5, 0, 900, 1700000000000, 900, 950, -1, 2);",
                "the totals of 7x8, it has more right first tries than questions"},
        BadCell{"TotalWithALongerTailThanQuestions",
                "INSERT INTO answer_totals VALUES(7, 8, 1, 1, 0, 900, 1700000000000, 900, 950, 990, 3);",
                "the totals of 7x8, it keeps more tries than it had questions"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CommitWords, KeysThenTheRecordsChangesInTheOrderTheyWereMade) {
    struct Case {
        Committed keys;
        CommittedAnswers answers;
        std::string words;
    };
    // The row with id 17 becomes answer=17:7x8:8:right:1:2140:1310, that is id, table and factor,
    // picked, right or wrong, attempt, raw_ms and think_ms. The wall and game times are left out
    // of the words.
    const AnswerRow right{17, 1700000000000, 5000, 7, 8, 8, true, 1, 2140, 1310};
    const AnswerRow wrong{18, 1700000001000, 6000, 12, 0, 3, false, 2, 800, 0};
    // The answers' fields are cleared, removed ids, foldedBelow, added rows and boxes. Empty parts
    // and a foldedBelow of 0 add no words, while a box without a value is written as gone, unlike
    // a box of zeros, which is written 0:0.
    const std::vector<Case> cases{
        {{{"corr7", 3}, {"corrCount", -1}}, {}, "corr7=3 corrCount=-1"},
        {{{"corrCount", 5}}, {false, {}, 0, {right}, {}}, "corrCount=5 answer=17:7x8:8:right:1:2140:1310"},
        {{}, {false, {}, 0, {wrong}, {}}, "answer=18:12x0:3:wrong:2:800:0"},
        {{{"coins", 0}}, {true, {}, 0, {}, {}}, "coins=0 answers=cleared"},
        {{}, {false, {4, 9}, 0, {}, {}}, "answers-removed=4,9"},
        {{}, {true, {}, 3, {right, wrong}, {}},
         "answers=cleared answers-folded-below=3 answer=17:7x8:8:right:1:2140:1310 answer=18:12x0:3:wrong:2:800:0"},
        // The boxes the answer moved come after its row.
        {{{"corrCount", 5}}, {false, {}, 0, {right}, {{{7, 8}, FactBox{2, 14}}, {{12, 0}, std::nullopt}}},
         "corrCount=5 answer=17:7x8:8:right:1:2140:1310 answer-box=7x8:2:14 answer-box=12x0:gone"},
        {{}, {true, {}, 0, {}, {{{1, 0}, FactBox{0, 0}}}}, "answers=cleared answer-box=1x0:0:0"},
    };
    for (const Case& c : cases) EXPECT_EQ(commitWords(c.keys, c.answers), c.words);
}
