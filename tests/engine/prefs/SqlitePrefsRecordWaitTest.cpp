// The answer record's rows and the facts' boxes waiting in memory: while
// saving fails, while the store is suspended, and on resume onto a file that
// changed meanwhile.
#include "RecordStoreTest.h"
#include "TestFiles.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using testsupport::answerRow;
using testsupport::LogRecorder;
using testsupport::Rows;
using testsupport::rowsInFile;
using testsupport::rowsOf;
using testsupport::TempFolder;
using Committed = SqlitePrefs::Committed;
using Boxes = std::map<AnswerRecord::Fact, FactBox>;
using Written = std::vector<std::pair<AnswerRecord::Fact, std::optional<FactBox>>>;

// The tests put rows, fact boxes and int keys into a store from the fixture's openStore(), then
// break the file, suspend the store or change the file behind its back. Afterwards they compare
// what the store counts as unsaved, what the file holds when read by its path, and what the commit
// listener gathered in commits. The order matters: a first commit before the fault, changes while
// the file is out of reach, then mend, resume() or destruction, and last a fresh look at the file.
// Two parameterised suites build on this fixture, one for faults under an open store and one for
// changes during a suspend.
class SqlitePrefsRecordWaitTest : public testsupport::RecordStoreTest {};

} // namespace

namespace {

// A way for saving to fail and then work again. broken() hands back where
// the file can be read meanwhile.
struct SaveFault {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* label;
    // The returned path differs from the given one just where the folder moves: save/prefs.sqlite
    // is then read as away/prefs.sqlite.
    std::function<std::string(const std::string& path, const TempFolder& folder)> breakIt;
    // Must undo exactly what breakIt did, leaving the same file at the same path, because the test
    // expects the very next set to save.
    std::function<void(const std::string& path, const TempFolder& folder)> mend;
};

// GoogleTest finds this by the argument's namespace and prints the label in failures instead of
// the raw bytes of the struct.
void PrintTo(const SaveFault& c, std::ostream* out) { *out << c.label; }

// WithParamInterface adds GetParam() without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's own.
class SqlitePrefsRecordSaveFails : public SqlitePrefsRecordWaitTest, public ::testing::WithParamInterface<SaveFault> {};

} // namespace

// One row and one box are committed before the fault, so that old content in the file can be told
// from what waits. The event under the fault then mixes a key, a row, a new box and a removed box,
// which must reach the file together or not at all.
TEST_P(SqlitePrefsRecordSaveFails, RowsWaitInMemoryWithTheirKeysAndAreCommittedTogetherLater) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    AnswerRow first;
    {
        // The row and the box share one transaction, which is why commits holds exactly one entry
        // when the fault begins.
        PrefsTransaction scope(*store);
        first = store->addAnswer(answerRow(0));
        store->setFactBox({3, 4}, FactBox{1, 1});
    }
    const std::string meanwhile = GetParam().breakIt(path, folder);

    Rows waiting;
    {
        PrefsTransaction scope(*store);
        store->setInt("corrCount", 1);
        waiting.push_back(store->addAnswer(answerRow(1)));
        store->setFactBox({7, 8}, FactBox{2, 2});
        // This box is already in the file, so its removal has to wait like an added one does;
        // forgetting it would bring the box back on the next start.
        store->removeFactBox({3, 4});
    }
    // Added outside a transaction, so it makes a save attempt of its own. That one fails too, yet
    // the log must end up with a single warning for both.
    waiting.push_back(store->addAnswer(answerRow(2)));
    EXPECT_TRUE(store->saveFailing());
    // Keys and rows are counted apart: corrCount is the one key, the two answers are in the next
    // count, and the two box changes show in neither.
    EXPECT_EQ(store->unsavedCount(), 1u);
    EXPECT_EQ(store->unsavedAnswerCount(), 2u);
    EXPECT_TRUE(store->answersWaiting());
    EXPECT_EQ(commits.size(), 1u) << "no save may be claimed";
    EXPECT_EQ(rowsInFile(meanwhile, "answers"), 1) << "the event's row is not in the file without its count";
    EXPECT_EQ(testsupport::queryText(meanwhile, "SELECT count(*) FROM prefs"), "0");
    EXPECT_EQ(testsupport::boxesInFile(meanwhile), std::vector<std::string>{"3 4 1 1"});

    GetParam().mend(path, folder);
    // An unrelated key sets off the save that carries the backlog along; nobody has to ask for a
    // retry.
    store->setInt("coins", 2);
    EXPECT_FALSE(store->saveFailing());
    EXPECT_EQ(store->unsavedAnswerCount(), 0u);
    EXPECT_FALSE(store->answersWaiting());
    ASSERT_EQ(commits.size(), 2u) << "everything that waited, in one commit";
    EXPECT_EQ(commits[1].first, (Committed{{"coins", 2}, {"corrCount", 1}}));
    EXPECT_EQ(commits[1].second.added, waiting);
    // Written is a vector, so order counts: {3, 4} comes before {7, 8} although it was removed
    // after the other was set. A removal is reported as nullopt.
    EXPECT_EQ(commits[1].second.boxes, (Written{{{3, 4}, std::nullopt}, {{7, 8}, FactBox{2, 2}}}));
    EXPECT_EQ(recorder.count(LogLevel::Warning), 1u) << recorder.dump();
    // The store must be gone before the file is opened again, since it holds the file while it
    // lives.
    store.reset();
    const AnswerRecord back = reopened();
    EXPECT_EQ(rowsOf(back), (Rows{first, waiting[0], waiting[1]}));
    EXPECT_EQ(back.boxes(), (Boxes{{{7, 8}, FactBox{2, 2}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SqlitePrefsRecordSaveFails,
    ::testing::Values(
        SaveFault{"FolderMovedAwayAndBack",
                  [](const std::string&, const TempFolder& folder) {
                      // The whole folder is renamed under the open connection, so the file lives
                      // on under a name the store doesn't know.
                      std::filesystem::rename(folder.file("save"), folder.file("away"));
                      return folder.file("away/prefs.sqlite");
                  },
                  [](const std::string&, const TempFolder& folder) {
                      std::filesystem::rename(folder.file("away"), folder.file("save"));
                  }},
        // The keys of the event are written first and the row fails after
        // them: the whole transaction goes back.
        SaveFault{"RowsRefusedByTheFile",
                  [](const std::string& path, const TempFolder&) {
                      // EXPECT rather than ASSERT, because ASSERT needs a function returning void
                      // and this one returns a path.
                      EXPECT_EQ(testsupport::runSql(path, "CREATE TRIGGER refuse BEFORE INSERT ON answers"
                                                          " BEGIN SELECT RAISE(ABORT, 'no room'); END;"),
                                "");
                      return path;
                  },
                  [](const std::string& path, const TempFolder&) {
                      EXPECT_EQ(testsupport::runSql(path, "DROP TRIGGER refuse;"), "");
                  }},
        // The row goes in, and the box after it fails.
        SaveFault{"BoxesRefusedByTheFile",
                  [](const std::string& path, const TempFolder&) {
                      // The trigger fires on inserts and not on deletes: taking out {3, 4} isn't
                      // refused here, putting in {7, 8} is.
                      EXPECT_EQ(testsupport::runSql(path, "CREATE TRIGGER refuse BEFORE INSERT ON fact_boxes"
                                                          " BEGIN SELECT RAISE(ABORT, 'no room'); END;"),
                                "");
                      return path;
                  },
                  [](const std::string& path, const TempFolder&) {
                      EXPECT_EQ(testsupport::runSql(path, "DROP TRIGGER refuse;"), "");
                  }}),
    [](const auto& info) { return std::string(info.param.label); });

// The first half ends the suspension with resume(), the second by destroying the store while it is
// still closed. Both have to bring the waiting rows and boxes to the file.
TEST_F(SqlitePrefsRecordWaitTest, RowsAddedWhileSuspendedAreCommittedOnResumeAndByTheLastSave) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    const Rows saved = addRows(*store, 3);
    // Drops the commits of the first three rows, so that commits[0] below is the one made by
    // resume().
    commits.clear();
    store->suspend();
    Rows waiting = addRows(*store, 2, 3);
    {
        PrefsTransaction scope(*store);
        store->setInt("corrCount", 1);
        waiting.push_back(store->addAnswer(answerRow(5)));
        store->setFactBox({7, 8}, FactBox{1, 2});
    }
    EXPECT_EQ(store->unsavedAnswerCount(), 3u);
    EXPECT_EQ(rowsInFile(path, "answers"), 3) << "nothing written while closed";
    EXPECT_EQ(rowsInFile(path, "fact_boxes"), 0);
    ASSERT_TRUE(store->resume()) << recorder.dump();
    ASSERT_EQ(commits.size(), 1u);
    // The file is as it was left: only what waited is written.
    EXPECT_FALSE(commits[0].second.cleared);
    EXPECT_EQ(commits[0].second.added, waiting);
    EXPECT_EQ(commits[0].second.boxes, (Written{{{7, 8}, FactBox{1, 2}}}));
    // Three rows saved before the suspend, two added singly and one inside the transaction: 3 + 2
    // + 1 = 6.
    EXPECT_EQ(rowsInFile(path, "answers"), 6);

    store->suspend();
    const AnswerRow last = store->addAnswer(answerRow(6));
    store->setFactBox({7, 8}, FactBox{2, 3});
    store->setFactBox({9, 9}, FactBox{0, 3});
    // No resume() comes after the second suspend, so the destructor is the last chance for this
    // row and these boxes.
    store.reset();
    Rows all = saved;
    all.insert(all.end(), waiting.begin(), waiting.end());
    all.push_back(last);
    const AnswerRecord back = reopened();
    EXPECT_EQ(rowsOf(back), all);
    EXPECT_EQ(back.boxes(), (Boxes{{{7, 8}, FactBox{2, 3}}, {{9, 9}, FactBox{0, 3}}}));
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

namespace {

// What becomes of the file while the store is suspended.
struct Meanwhile {
    const char* label;
    // Runs between suspend() and resume(), while the file is free for others to open.
    std::function<void(const std::string& path)> change;
};

void PrintTo(const Meanwhile& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsRecordResume : public SqlitePrefsRecordWaitTest, public ::testing::WithParamInterface<Meanwhile> {};

// Another copy of the game on the store, for a moment.
void withAnotherCopy(const std::string& path, const std::function<void(PrefsStore&)>& play) {
    // A recorder of its own keeps the other copy's lines out of the log the test prints and
    // checks.
    LogRecorder quiet;
    auto other = SqlitePrefs::open(path, quiet.log(), SqlitePrefs::Location::Given);
    ASSERT_TRUE(other.savesToDisk) << quiet.dump();
    // The other store closes when this function returns. Were it still open, it would hold the
    // file and the resume() that follows would fail.
    play(*other.store);
}

} // namespace

// Memory wins over the file. After any of the changes the file must hold the store's own rows and
// boxes, with foreign ones gone and missing ones put back.
TEST_P(SqlitePrefsRecordResume, BringsAFileThatChangedMeanwhileInLineWithMemory) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    addRows(*store, 4);
    store->setFactBox({3, 4}, FactBox{1, 1});
    store->setFactBox({7, 8}, FactBox{1, 1});
    store->suspend();
    GetParam().change(path);
    store->addAnswer(answerRow(9));
    // Leaves one box with a waiting change, {7, 8}, and one without, {3, 4}, so both kinds are
    // checked against the changed file.
    store->setFactBox({7, 8}, FactBox{2, 2});
    ASSERT_TRUE(store->resume()) << recorder.dump();
    EXPECT_FALSE(store->answersWaiting());
    const AnswerRecord back = inFile();
    EXPECT_EQ(rowsOf(back), rowsOf(store->answers()));
    EXPECT_EQ(back.folded(), store->answers().folded());
    EXPECT_EQ(back.boxes(), (Boxes{{{3, 4}, FactBox{1, 1}}, {{7, 8}, FactBox{2, 2}}}));
    // Four rows from before and one added while suspended; rows 40 and 41 of another copy would
    // make it seven.
    EXPECT_EQ(rowsInFile(path, "answers"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SqlitePrefsRecordResume,
    ::testing::Values(
        Meanwhile{"AnotherCopyAddedRows",
                  [](const std::string& path) {
                      withAnotherCopy(path, [](PrefsStore& other) {
                          other.addAnswer(answerRow(40));
                          other.addAnswer(answerRow(41));
                      });
                  }},
        Meanwhile{"AnotherCopyRemovedOne",
                  [](const std::string& path) {
                      withAnotherCopy(path, [](PrefsStore& other) { other.removeAnswers({2}); });
                  }},
        Meanwhile{"AnotherCopyMovedABox",
                  [](const std::string& path) {
                      // Nothing waits for {3, 4} in memory, so writing just the waiting changes
                      // would leave {5, 5} there. The test expects {1, 1}.
                      withAnotherCopy(path, [](PrefsStore& other) { other.setFactBox({3, 4}, FactBox{5, 5}); });
                  }},
        Meanwhile{"AnotherCopyDroppedABox",
                  [](const std::string& path) {
                      withAnotherCopy(path, [](PrefsStore& other) { other.removeFactBox({3, 4}); });
                  }},
        Meanwhile{"AnotherCopyBoxedAnotherFact",
                  [](const std::string& path) {
                      // Memory has no box for {1, 1}, so this one has to be taken out of the file
                      // again.
                      withAnotherCopy(path, [](PrefsStore& other) { other.setFactBox({1, 1}, FactBox{0, 5}); });
                  }},
        // Memory moves this fact too, whatever the other copy left there.
        Meanwhile{"AnotherCopyMovedTheSameBox",
                  [](const std::string& path) {
                      withAnotherCopy(path, [](PrefsStore& other) { other.setFactBox({7, 8}, FactBox{6, 6}); });
                  }},
        Meanwhile{"AnotherCopyClearedIt",
                  [](const std::string& path) {
                      withAnotherCopy(path, [](PrefsStore& other) { other.clearAnswers(); });
                  }},
        Meanwhile{"FileRemoved", [](const std::string& path) { std::filesystem::remove(path); }}),
    [](const auto& info) { return std::string(info.param.label); });
