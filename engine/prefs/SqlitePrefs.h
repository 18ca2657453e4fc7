#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/FileLock.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace prefs {
class RecordWriter;
} // namespace prefs

// The saved progress: one SQLite file, one row per key, every value also
// held in memory, and the answer record in tables of its own beside them.
// Reads never touch the disk; each setInt and each change of the record is
// committed before it returns, or at the end of the PrefsTransaction it is
// made in. The store keeps a reference to the log, which must outlive it.
class SqlitePrefs final : public PrefsStore {
public:
    // Written into the header of every store the game makes (bytes 68 to 71),
    // so the game knows its own file even when the rest of it is damaged.
    static constexpr std::int32_t kApplicationId = 0x4D4A6D70; // "MJmp"

    // Where the path comes from decides how much the game may do to what it
    // finds there: in the user's data folder the game owns the name, while a
    // path given on the command line may name anybody's file.
    enum class Location { Default, Given };

    struct OpenResult {
        enum class Refusal {
            None,
            // Another copy of the game holds the store.
            InUse,
            // A path the user gave names something that is not the game's
            // to use, or lies in a folder that does not exist.
            BadPath,
        };
        // Null when the open was refused; then refusal says why.
        std::unique_ptr<PrefsStore> store;
        std::string refusal;
        Refusal refused = Refusal::None;
        // False when the file can't be written and the store lives in memory.
        bool savesToDisk = false;
        // A short sentence for the player when progress is not kept, or when
        // an old file was moved aside (saying where it went); else empty.
        std::string notice;
    };

    struct ReadOnlyResult {
        std::unique_ptr<MemoryPrefs> values;
        std::string refusal;
    };

    // Opens or creates the store at path for the game, following symlinks
    // to the real file (in the Default place only to a file proven the
    // game's, or to a missing one). Nothing SQLite keeps beside the store is
    // opened unless it is a regular file, and a WAL is never played in.
    // Refuses when another copy of the game holds it, and, for a Given path,
    // when the path is not the game's to use; any other trouble is logged
    // once and answered with a store the game can still play on.
    static OpenResult open(const std::string& path, Log& log, Location location = Location::Default);

    // A snapshot of the stored values for tools that only look: no lock, no
    // writes, nothing moved, nothing created. A missing file reads as an
    // empty store. A journal left by a crash is played back into a private
    // copy, never into the file; a WAL beside it is never read.
    static ReadOnlyResult openReadOnly(const std::string& path, Log& log);

    // Where the game keeps its store for this user ($XDG_DATA_HOME, else
    // ~/.local/share, then MultiplyJump/multiplyjump/prefs.sqlite), or empty
    // when there is no home folder (then open("") plays from memory).
    // Creates nothing: open() makes the folder when the game starts.
    static std::string defaultPath();

    // For a test that ends the program between two steps of moving a file
    // aside: called after each step, numbered from 1. The game sets none.
    using MoveAsideStepHook = void (*)(int step);
    static void setMoveAsideStepHook(MoveAsideStepHook hook);

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::vector<std::string> keys() const override { return values_.keys(); }

    // For a phone that sends the game to the background, where it may be
    // ended without another word: commits what is pending, closes SQLite and
    // lets go of the file and its lock, so nothing is left half done and
    // another copy may take the store. The values and the answer record stay
    // in memory; what is set or added from now on waits there for resume().
    // Inside a PrefsTransaction the writes made so far wait as well, so an
    // event is never saved in halves. Doing it twice changes nothing; the store may be destroyed
    // while suspended (it then tries to save what waits).
    void suspend();
    // Opens the same file again, taking its lock, and saves in one
    // transaction everything set while suspended; a record the file no
    // longer holds as it was saved is written afresh. When the file can't be
    // had back (another copy holds it, it was removed or spoiled), the game
    // plays on from memory with one warning and the next resume tries
    // again. Nothing moved aside: whatever the file became, it is left as it
    // is. True when the store saves to its file again.
    bool resume();
    bool suspended() const { return suspended_; }

    // Keys whose latest value is only in memory because writing it failed.
    std::size_t unsavedCount() const { return unsaved_.size(); }
    // Answer rows only in memory so far (every row when the file is to be
    // brought in line with memory), and whether any change of the record
    // waits: rows, removals, a clear, a fold, a fact's box.
    std::size_t unsavedAnswerCount() const;
    bool answersWaiting() const { return rewriteRecord_ || answers().unsaved(); }
    // True from a failed save until a later one succeeds.
    bool saveFailing() const { return failing_; }

    // Every key and value of one transaction that reached the disk, in key
    // order (none when it wrote only answers); called once per commit, after
    // SQLite has reported it durable.
    using Committed = std::vector<std::pair<std::string, std::int32_t>>;
    // What the same commit did to the answer record, in the order it did it.
    struct CommittedAnswers {
        // Every row and total went first: the record was cleared, or the
        // file is brought in line with memory (then every row follows).
        bool cleared = false;
        // Rows dropped by id.
        std::vector<std::int64_t> removed;
        // Rows below this id were folded into their facts' totals; 0 when none were.
        std::int64_t foldedBelow = 0;
        // Rows written, in id order.
        std::vector<AnswerRow> added;
        // Facts' boxes written, in fact order; none for a fact whose box was dropped.
        using Boxes = std::vector<std::pair<AnswerRecord::Fact, std::optional<FactBox>>>;
        Boxes boxes;

        bool empty() const { return !cleared && removed.empty() && foldedBelow == 0 && added.empty() && boxes.empty(); }
    };
    // Told of the keys and of what the commit did to the record.
    using CommitListener = std::function<void(const Committed&, const CommittedAnswers&)>;
    void setCommitListener(CommitListener listener) { commitListener_ = std::move(listener); }

    // Told when saving starts failing, with the sentence for the player that
    // a store kept only in memory gets at open (OpenResult::notice), and with
    // an empty one when saving works again.
    using NoticeListener = std::function<void(const std::string& notice)>;
    void setNoticeListener(NoticeListener listener) { noticeListener_ = std::move(listener); }

protected:
    void commitTransaction() override;
    void answersChanged() override;

private:
    using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

    SqlitePrefs(std::string path, Log& log, FileLock lock, Db db, MemoryPrefs values);

    // False when SQLite won't compile the statements a commit runs.
    bool prepare();
    // Keys or record changes that only memory holds.
    bool pending() const { return !unsaved_.empty() || answersWaiting(); }
    void saveUnsaved();
    // The statements and then the connection, before the lock (see FileLock).
    void closeDb();
    // What became of the file this store has open, when path_ no longer names it.
    enum class Gone { No, File, Folder, Replaced };
    Gone fileGone() const;
    // One transaction of every unsaved key and of the record's changes;
    // false with the reason when it did not reach the file at path_.
    bool writeUnsaved(std::string& why, Gone& gone);

    std::string path_;
    Log& log_;
    // Declared before db_ so that SQLite closes the file before the lock's
    // descriptor goes (see FileLock).
    FileLock lock_;
    Db db_;
    Statement begin_;
    Statement upsert_;
    Statement commit_;
    Statement rollback_;
    std::unique_ptr<prefs::RecordWriter> recordWriter_;
    MemoryPrefs values_;
    std::set<std::string, std::less<>> unsaved_;
    // The file no longer holds what the record saved last: the next commit
    // writes the whole record afresh.
    bool rewriteRecord_ = false;
    bool failing_ = false;
    bool suspended_ = false;
    bool resumeFailing_ = false;
    CommitListener commitListener_;
    NoticeListener noticeListener_;
};

} // namespace engine
