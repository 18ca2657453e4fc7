// The store closed for a while and opened again, as a phone's trip to the
// background asks: the file and its lock let go, the values kept, what is
// set meanwhile saved afterwards, and a file that can't be had back met
// with one warning and play from memory.
#include "ForkedChild.h"
#include "LogRecorder.h"
#include "TestFiles.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using ::testing::HasSubstr;
using testsupport::ForkedChild;
using testsupport::LogRecorder;
using testsupport::TempFolder;
using namespace std::chrono_literals;
using Values = std::map<std::string, std::int32_t>;

// Each case starts from a store whose a = 1 is on disk, suspends it, changes values or the file
// itself, and then resumes or destroys it. Three probes tell what happened: onDisk() reads the
// file through a separate read-only look, anotherCopyCanOpen() shows whether the file is held, and
// commits lists the transactions reported since SetUp(). The parameterised cases at the end spoil
// the file during the suspend, so that resume() has to fail while the values stay readable.
class SqlitePrefsSuspendTest : public ::testing::Test {
protected:
    // A store with a = 1 saved, watched for commits.
    void SetUp() override {
        auto opened = SqlitePrefs::open(path, recorder.log());
        ASSERT_TRUE(opened.savesToDisk) << opened.refusal << recorder.dump();
        // open() hands out the general PrefsStore, while suspend() and resume() are called on
        // SqlitePrefs. release() passes the ownership on, so the object still has one owner.
        store.reset(static_cast<SqlitePrefs*>(opened.store.release()));
        store->setCommitListener(
            [this](const SqlitePrefs::Committed& c, const SqlitePrefs::CommittedAnswers&) { commits.push_back(c); });
        store->setInt("a", 1);
        // Forgets the commit of a = 1, so the tests count from zero.
        commits.clear();
    }

    // What the file holds, looked at without touching it.
    Values onDisk() {
        // A separate recorder, so that a look at the file can't add to the warnings the tests
        // count.
        LogRecorder look;
        auto snapshot = SqlitePrefs::openReadOnly(path, look.log());
        EXPECT_TRUE(snapshot.values) << snapshot.refusal;
        Values values;
        // EXPECT above doesn't stop the function, so a refused look is guarded here and gives an
        // empty map.
        if (snapshot.values)
            for (const std::string& key : snapshot.values->keys()) values[key] = snapshot.values->getInt(key);
        return values;
    }

    // Whether a second copy of the game could start on the file now.
    bool anotherCopyCanOpen() {
        LogRecorder other;
        auto second = SqlitePrefs::open(path, other.log(), SqlitePrefs::Location::Given);
        // The second store closes on return, so a probe that succeeds leaves the file free again
        // for resume().
        return second.savesToDisk;
    }

    TempFolder folder;
    // Made from folder, which therefore has to be declared first.
    std::string path = folder.file("prefs.sqlite");
    LogRecorder recorder;
    // Before the store, which reports to it until it is gone.
    std::vector<SqlitePrefs::Committed> commits;
    std::unique_ptr<SqlitePrefs> store;
};

} // namespace

TEST_F(SqlitePrefsSuspendTest, LetsGoOfTheFileAndSavesWhatWasSetMeanwhileOnResume) {
    EXPECT_FALSE(anotherCopyCanOpen()) << "held while open";
    store->suspend();
    EXPECT_TRUE(store->suspended());
    EXPECT_TRUE(anotherCopyCanOpen()) << "the lock goes with the connection";

    // One new key and one that is already saved with another value: both count as unsaved, which
    // gives 2.
    store->setInt("b", 2);
    store->setInt("a", 3);
    EXPECT_EQ(store->getInt("a"), 3) << "reads see what was set";
    EXPECT_EQ(store->unsavedCount(), 2u);
    EXPECT_EQ(onDisk(), (Values{{"a", 1}})) << "nothing written while closed";
    EXPECT_TRUE(commits.empty());

    store->suspend(); // a second call changes nothing
    ASSERT_TRUE(store->resume());
    EXPECT_FALSE(store->suspended());
    EXPECT_EQ(onDisk(), (Values{{"a", 3}, {"b", 2}}));
    ASSERT_EQ(commits.size(), 1u) << "what waited goes in one transaction";
    EXPECT_EQ(commits[0], (SqlitePrefs::Committed{{"a", 3}, {"b", 2}}));
    EXPECT_FALSE(anotherCopyCanOpen()) << "held again";
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();

    // An ordinary set after resume() must reach the file at once, without another call to get
    // saving going.
    store->setInt("c", 4);
    EXPECT_EQ(onDisk(), (Values{{"a", 3}, {"b", 2}, {"c", 4}})) << "saving as before";
    EXPECT_TRUE(store->resume()) << "resuming an open store is harmless";
}

TEST_F(SqlitePrefsSuspendTest, AnotherProcessCanTakeTheStoreWhileSuspended) {
    std::vector<std::string> notices;
    store->setNoticeListener([&notices](const std::string& notice) { notices.push_back(notice); });
    LogRecorder quiet;
    // Suspending comes before the fork, so the child inherits no open connection. SQLite doesn't
    // allow one to be carried across a fork.
    store->suspend();
    ForkedChild other([this](ForkedChild::Link& link) {
        LogRecorder log;
        auto opened = SqlitePrefs::open(path, log.log());
        link.say(opened.savesToDisk ? "took it" : "refused: " + opened.refusal);
        // The child keeps its store open here until the parent releases it, then closes it on the
        // way out.
        link.waitForParent();
        return 0;
    });
    // Waiting for the line makes sure the child has the file before resume() is tried; otherwise
    // the parent could get there first. The five seconds bound the wait.
    EXPECT_EQ(other.readLine(5s), "took it");
    store->setInt("b", 2);
    EXPECT_FALSE(store->resume()) << "the other copy holds it";
    other.release();
    // The child has to be gone before the second try, because its hold on the file may last until
    // it ends.
    EXPECT_EQ(other.wait(), 0);
    EXPECT_TRUE(store->resume()) << "and lets go when it ends";
    // The listener refers to a local vector, while the store lives until the fixture is torn down,
    // so it is taken off before the vector goes.
    store->setNoticeListener(nullptr);
    // The expected text comes from a store opened just for its notice, which saves copying the
    // wording into the test.
    EXPECT_EQ(notices, (std::vector<std::string>{SqlitePrefs::open("", quiet.log()).notice, ""}))
        << "the notice comes with the failure and goes when saving works again";
    EXPECT_EQ(onDisk(), (Values{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(recorder.count(LogLevel::Warning), 1u) << recorder.dump();
    const auto infos = recorder.lines(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u) << recorder.dump();
    EXPECT_THAT(infos[0], HasSubstr("can be used again"));
}

TEST_F(SqlitePrefsSuspendTest, AnEventSplitBySuspendIsSavedWholeAfterResume) {
    {
        PrefsTransaction scope(*store);
        store->setInt("corr", 5);
        // Suspending in the middle of a transaction must neither save corr by itself nor lose it.
        // The scope then ends while the file is closed, so both keys wait for resume().
        store->suspend();
        store->setInt("totQues", 5);
    }
    EXPECT_EQ(onDisk(), (Values{{"a", 1}})) << "no half of the event on disk";
    ASSERT_TRUE(store->resume());
    EXPECT_EQ(onDisk(), (Values{{"a", 1}, {"corr", 5}, {"totQues", 5}}));
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(SqlitePrefsSuspendTest, AFileRemovedMeanwhileIsMadeAgainFromWhatIsInMemory) {
    // Saved before the suspend, so b isn't among the waiting values. Writing those alone into the
    // new file would lose a and b.
    store->setInt("b", 2);
    store->suspend();
    std::filesystem::remove(path);
    store->setInt("c", 3);
    ASSERT_TRUE(store->resume()) << recorder.dump();
    EXPECT_EQ(onDisk(), (Values{{"a", 1}, {"b", 2}, {"c", 3}})) << "not only what was set meanwhile";
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

TEST_F(SqlitePrefsSuspendTest, DestroyedWhileSuspendedItSavesWhatWaits) {
    store->suspend();
    store->setInt("b", 2);
    // Destroying the store has to open the file once more to save b.
    store.reset();
    EXPECT_EQ(onDisk(), (Values{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(recorder.count(LogLevel::Warning), 0u) << recorder.dump();
}

namespace {

// A resume that can't have the file back: play goes on from memory, with
// one warning however often it is tried, and the file stays as it was.
struct LostFile {
    const char* label;
    // Done while the store is suspended; may hand back something to keep
    // alive until the end of the case.
    std::function<std::shared_ptr<void>(const std::string& path, TempFolder& folder)> spoil;
    // A piece of the one warning that tells this cause from the others.
    const char* said;
};

void PrintTo(const LostFile& c, std::ostream* out) { *out << c.label; }

class SqlitePrefsLostOnResume : public SqlitePrefsSuspendTest, public ::testing::WithParamInterface<LostFile> {};

} // namespace

TEST_P(SqlitePrefsLostOnResume, PlaysFromMemoryWithOneWarning) {
    std::vector<std::string> notices;
    store->setNoticeListener([&notices](const std::string& notice) { notices.push_back(notice); });
    store->suspend();
    // Keeps the other copy's store open for the whole test; dropped at once, it would let resume()
    // succeed.
    const auto keep = GetParam().spoil(path, folder);
    // Taken after the spoiling, since the file as resume() finds it is what must stay untouched.
    const auto before = testsupport::readBytes(path);
    store->setInt("b", 2);
    EXPECT_FALSE(store->resume());
    EXPECT_TRUE(store->suspended());
    // A change between the two attempts shows that values are still accepted after a failed
    // resume().
    store->setInt("c", 3);
    EXPECT_FALSE(store->resume());
    const auto warnings = recorder.lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << recorder.dump();
    EXPECT_THAT(warnings[0], HasSubstr(GetParam().said));
    EXPECT_THAT(warnings[0], HasSubstr("keeping progress only until it closes"));
    EXPECT_EQ(store->getInt("a"), 1);
    EXPECT_EQ(store->getInt("b"), 2);
    EXPECT_EQ(store->getInt("c"), 3);
    EXPECT_EQ(testsupport::readBytes(path), before) << "the file is left as it was found";
    EXPECT_TRUE(commits.empty());
    // The family is told on screen too, once.
    store->setNoticeListener(nullptr);
    // Two failed attempts, one notice. The ASSERT also protects the access to notices[0] below.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].empty());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, SqlitePrefsLostOnResume,
    ::testing::Values(
        LostFile{"AnotherCopyHoldsIt",
                 [](const std::string& path, TempFolder&) -> std::shared_ptr<void> {
                     struct Holder {
                         // Declared before the store, so it is destroyed after it and can still
                         // take the store's last lines.
                         LogRecorder quiet;
                         std::unique_ptr<PrefsStore> store;
                     };
                     auto holder = std::make_shared<Holder>();
                     holder->store = SqlitePrefs::open(path, holder->quiet.log()).store;
                     // A shared_ptr<void> made from a shared_ptr<Holder> remembers how to destroy
                     // the Holder, so the store is properly closed at the end.
                     return holder;
                 },
                 "Another copy of the game"},
        LostFile{"ReplacedByAnotherFile",
                 [](const std::string& path, TempFolder&) -> std::shared_ptr<void> {
                     std::filesystem::remove(path);
                     testsupport::writeBytes(path, "somebody's notes\n");
                     return nullptr;
                 },
                 "is not the game's saved progress"},
        LostFile{"FolderRemoved",
                 [](const std::string& path, TempFolder&) -> std::shared_ptr<void> {
                     // Takes the folder and not just the file. A missing file alone is made again
                     // on resume(), as an earlier test shows; a missing folder is a failure.
                     std::filesystem::remove_all(std::filesystem::path(path).parent_path());
                     return nullptr;
                 },
                 "does not exist"}),
    [](const auto& info) { return std::string(info.param.label); });
