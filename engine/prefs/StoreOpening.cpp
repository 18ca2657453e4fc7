/*
 * Works out how the game gets its saved progress and turns each obstacle into an answer: a
 * refusal, a store in memory with a notice, or a store on disk. beforeTaking checks names and
 * folders, StoreFile::take locks the file, and ready opens, checks and prepares the database,
 * after which opened wraps the finished store. A damaged file goes to putAside, which clears the
 * name for a fresh round. The steps share the resolved path, whether the player gave it, and where
 * an old store was moved; a given path tends to be refused where the game's own falls back to
 * memory.
 */
#include "engine/prefs/StoreOpening.h"

#include "engine/core/Translate.h"
#include "engine/prefs/MoveAside.h"
#include "engine/prefs/StoreReading.h"
#include "engine/prefs/StoreRecord.h"

#include <sqlite3.h>

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine::prefs {

namespace {

namespace fs = std::filesystem;

using OpenResult = SqlitePrefs::OpenResult;

// Sets no store, so a refusal is told apart by its message and kind.
OpenResult refuse(OpenResult::Refusal kind, std::string message) {
    OpenResult result;
    result.refusal = std::move(message);
    result.refused = kind;
    return result;
}

} // namespace

StoreOpening::StoreOpening(const std::string& spelled, bool given, Log& log)
    : spelled_(spelled), given_(given), log_(log) {
    // In the data folder the game owns the name, not whatever a link there
    // leads to: it follows one only to a file proven its own, or to nothing.
    struct stat spelledInfo {};
    // Asked of the path as spelled, since the resolved one no longer shows the link. For a given
    // path this stays false, so its links are followed without the extra conditions.
    throughLink_ = !given && ::lstat(spelled.c_str(), &spelledInfo) == 0 && S_ISLNK(spelledInfo.st_mode);
    path_ = resolveLinks(spelled);
    folder_ = fs::path(path_).parent_path();
    // Needs the resolved path, and runs before anything looks at the store, so that a half-done
    // move is dealt with first. The result is kept for moveAside.
    unfinishedMove_ = finishUnfinishedMove(path_);
}

OpenResult StoreOpening::withoutFolder(Log& log) {
    log.warn("There is no folder to save progress in (is the home folder missing?). "
             "The game goes on, keeping progress only until it closes.");
    OpenResult result;
    result.store = std::make_unique<MemoryPrefs>();
    result.notice = tr(kMemoryNotice);
    return result;
}

// Builds the store in memory, with what can be read from the file if readWhatIsThere is set. A
// failed read does not stop the game: its reason joins the log message, and the same values still
// become the store. Callers pass false where the file must not be opened or there is nothing in
// it.
OpenResult StoreOpening::fallBack(const std::string& reason, bool readWhatIsThere) {
    auto values = std::make_unique<MemoryPrefs>();
    std::string message = "Progress can't be saved to " + path_ + ": " + reason +
                          ". The game goes on, keeping progress only until it closes.";
    if (readWhatIsThere) {
        const Check read = readFile(path_, *values, log_);
        if (read.verdict != Verdict::Usable) {
            message += " The progress saved there could not be read either (" + read.reason + ").";
        }
    }
    log_.warn(message);
    OpenResult result;
    result.store = std::move(values);
    result.notice = tr(kMemoryNotice);
    return result;
}

// Refused or played from memory; never opened, so a FIFO can't hang the game.
OpenResult StoreOpening::notAFile(mode_t mode) {
    const std::string kind = kindOf(mode);
    if (given_) {
        return refuse(OpenResult::Refusal::BadPath,
                      path_ + " is " + kind + ", not a file, so it can't hold the game's saved progress.");
    }
    return fallBack("it is " + kind + ", not a file, so the game leaves it alone", false);
}

// An empty result means go on to StoreFile::take, with missing telling it whether to make the
// file. Anything else is the final answer.
std::optional<OpenResult> StoreOpening::beforeTaking(bool& missing) {
    struct stat info {};
    missing = false;
    if (::stat(path_.c_str(), &info) != 0) {
        const int error = errno;
        // Only ENOENT means there is no file. After another error, such as a folder that may not
        // be searched, the store may well exist, so it must not be treated as missing.
        if (error != ENOENT) return fallBack("it could not be looked at (" + errnoText(error) + ")", false);
        missing = true;
    } else if (!S_ISREG(info.st_mode)) {
        return notAFile(info.st_mode);
    }
    // Asked for a missing store as well: a journal or WAL left beside the name would otherwise
    // meet the new file.
    if (auto answer = companions()) return answer;
    if (missing) {
        if (auto answer = folderForMissing()) return answer;
    }
    // Asked up front because SQLite only finds out at the first write, when
    // it can't make its journal.
    if (::access(folder_.c_str(), W_OK | X_OK) != 0) {
        // errno is saved at once, because building the message may change it.
        const int error = errno;
        return fallBack("its folder " + folder_.string() + " can't be written (" + errnoText(error) + ")", !missing);
    }
    return std::nullopt;
}

// What sits beside the store, looked at before SQLite opens anything: the
// refusal or the store in memory when the store may not be opened. A WAL is
// moved aside in the game's own folder.
std::optional<OpenResult> StoreOpening::companions() {
    // Odd names come first, so a WAL that gets past this check is a regular file and can be moved.
    if (const auto odd = oddCompanion(path_)) {
        if (given_) {
            return refuse(OpenResult::Refusal::BadPath,
                          describeOdd(*odd) + ", so the game leaves both alone. Move it away to use " + path_ + ".");
        }
        return fallBack(describeOdd(*odd) + ", so the game leaves both alone", false);
    }
    if (!existsNoFollow(path_ + "-wal")) return std::nullopt;
    if (given_) {
        return refuse(OpenResult::Refusal::BadPath, describeForeignWal(path_) +
                                                        ", so the game leaves both alone. Move " + path_ +
                                                        "-wal away to use the store.");
    }
    int error = 0;
    if (moveWalAside(path_, log_, error)) return std::nullopt;
    return fallBack(describeForeignWal(path_) + ", and it could not be moved aside (" + errnoText(error) + ")", false);
}

std::optional<OpenResult> StoreOpening::folderForMissing() {
    std::error_code error;
    if (fs::is_directory(folder_, error)) return std::nullopt;
    // Both checks come before makeFolders, so folders are made only for the game's own location,
    // reached without a link.
    if (throughLink_) {
        return fallBack("the link " + spelled_ + " leads into a folder that does not exist, and the game "
                        "makes no folders where a link leads", false);
    }
    if (given_) {
        return refuse(OpenResult::Refusal::BadPath,
                      "The folder " + folder_.string() + " does not exist, so the saved progress can't be kept at " +
                          path_ + ". Check the path, or make the folder first.");
    }
    error = makeFolders(folder_);
    if (error) {
        return fallBack("its folder " + folder_.string() + " could not be made (" + error.message() + ")", false);
    }
    return std::nullopt;
}

// Answers for a file that take gave back without its lock. Whether the old progress is still read
// depends on the case: a file that can't be written may be readable, while one that was just to be
// made has nothing to read.
OpenResult StoreOpening::notTaken(const StoreFile& file) {
    using Found = StoreFile::Found;
    switch (file.found) {
    case Found::OpenFailed:
        return fallBack((file.made ? "it could not be made (" : "it can't be written (") + errnoText(file.error) + ")",
                        !file.made);
    case Found::NotAFile:
        return notAFile(file.mode);
    case Found::HardLinked: {
        const std::string names = std::to_string(file.links) + " names (hard links)";
        if (given_) {
            return refuse(OpenResult::Refusal::BadPath,
                          path_ + " has " + names +
                              ", so the game can't use it safely: after a crash it could look damaged through "
                              "another name. Name a file that has only one name.");
        }
        return fallBack("the file has " + names +
                        " and after a crash could look damaged through another name, so it is left as it is");
    }
    case Found::InUse:
        // The one case here refused whether or not the path was given: the other copy is using
        // this progress right now.
        return refuse(OpenResult::Refusal::InUse, "Another copy of the game is using the saved progress at " + path_ +
                                                      ". Close that copy, then start the game again.");
    case Found::LockFailed:
        return fallBack("it could not be locked against a second copy (" + errnoText(file.error) + ")");
    case Found::ReadFailed:
        return fallBack("it could not be read (" + errnoText(file.error) + ")", false);
    case Found::LookFailed:
    default: // a file to read never comes here
        break;
    }
    return fallBack("it could not be looked at (" + errnoText(file.error) + ")", false);
}

// For a link in the data folder that leads to something not proven the game's. Expects Empty,
// NotSqlite or OtherSqlite, since whatever is not one of the first two is described as another
// program's database. The lock is let go because the file is left alone.
OpenResult StoreOpening::linkLeadsTo(StoreFile& file) {
    file.lock = FileLock();
    const std::string what = file.found == StoreFile::Found::Empty       ? "an empty file the game did not make"
                             : file.found == StoreFile::Found::NotSqlite ? "not a SQLite database"
                                                                         : "a SQLite database of another program";
    return fallBack("the link " + spelled_ + " leads to it, and it is " + what +
                        ", so the game leaves the link and the file alone",
                    false);
}

OpenResult StoreOpening::refuseForeign(StoreFile::Found found) const {
    const std::string what = found == StoreFile::Found::NotSqlite ? " is not the game's saved progress"
                                                                  : " is an SQLite database of another program";
    return refuse(OpenResult::Refusal::BadPath, path_ + what +
                                                    ", so the game leaves it alone. Name the game's own file, or one "
                                                    "that does not exist yet.");
}

// The same finding as refuseForeign words for the player, but as a Check, the form in which
// putAside takes its reason.
Check StoreOpening::foreign(StoreFile::Found found) {
    return {Verdict::Bad,
            found == StoreFile::Found::NotSqlite ? "it is not a SQLite database"
                                                 : "it is a SQLite database of another program",
            false};
}

// The schema format is judged first, from the header already read, because SQLite would report a
// bad one as a file out of reach and not as damage. The lock must still be held, as its descriptor
// is used for the reading.
Check StoreOpening::checkOwn(const StoreFile& file) const {
    const Check format = checkSchemaFormat(file.lock.fd(), file.header);
    if (format.verdict != Verdict::Usable) return format;
    // Only damage counts here: a copy that can't be made leaves the store to SQLite.
    const Check withJournal = checkedWithItsJournal(path_);
    if (withJournal.verdict == Verdict::Bad) return withJournal;
    return usable();
}

// Before SQLite opens it, which would play back a journal into it: not even
// that is this program's to do to a newer game's file.
OpenResult StoreOpening::newer(StoreFile& file) {
    // The file is not going to be written, so the lock is let go before its progress is read.
    file.lock = FileLock();
    auto values = std::make_unique<MemoryPrefs>();
    const Check read = readFile(path_, *values, log_);
    return playNewer(std::move(values), read, versionInHeader(file.header));
}

OpenResult StoreOpening::playNewer(std::unique_ptr<MemoryPrefs> values, const Check& read, std::int32_t version) {
    std::string message = "The saved progress at " + path_ + " was saved by a newer version of the game (its tables " +
                          "are of version " + std::to_string(version) + ", this game knows them up to version " +
                          std::to_string(kRecordVersion) +
                          "), so the game plays it from memory and leaves the file as it is.";
    // An unreadable newer store still gives a game in memory, with whatever values were read; the
    // reason goes to the log, not into the notice.
    if (read.verdict != Verdict::Usable) message += " Its progress could not be read either (" + read.reason + ").";
    log_.warn(message);
    OpenResult result;
    result.store = std::move(values);
    result.notice = tr(kNewerNotice);
    return result;
}

// A file this game just made and could not start: nothing of anyone's is in it.
void StoreOpening::dropIfMade(StoreFile& file) {
    struct stat now {};
    // The size is asked through the lock's descriptor, and the name removed while the lock is
    // still held, so another copy can't take the file in between. Once anything was written to it,
    // the file stays.
    if (file.made && ::fstat(file.lock.fd(), &now) == 0 && now.st_size == 0) ::unlink(path_.c_str());
    file.lock = FileLock();
}

// Ends in one of three ways: db set, when the store can be written; answer set, when the game must
// play from memory; or neither, with check saying the store is bad. In that last case the lock
// stays held, so that the file can be moved aside under it.
Ready StoreOpening::ready(StoreFile& file) {
    Ready ready;
    std::string openError;
    // Opened without SQLITE_OPEN_CREATE: take has already made a missing file, and one that
    // vanished since must not come back unlocked.
    Db db = openDb(path_, SQLITE_OPEN_READWRITE, openError);
    if (!db) {
        dropIfMade(file);
        ready.answer = fallBack(openError, !file.made);
        return ready;
    }
    // SQLite quietly opens a write-protected file read-only.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        // The connection is closed before the lock goes, so SQLite is done with the file when
        // another copy may take it.
        db.reset();
        file.lock = FileLock();
        ready.answer = fallBack("the file is read-only");
        return ready;
    }
    ready.check = readStore(db.get(), path_, ready.values, log_, file.found == StoreFile::Found::Ours);
    // Newer than its header said: a journal played back brought it forward.
    if (ready.check.verdict == Verdict::Usable && ready.check.version > kRecordVersion) {
        db.reset();
        file.lock = FileLock();
        // The values just read become the store in memory, so the file is not read a second time.
        ready.answer = playNewer(std::make_unique<MemoryPrefs>(std::move(ready.values)), ready.check,
                                 ready.check.version);
        return ready;
    }
    if (ready.check.verdict == Verdict::Usable) {
        // After the checks, so nothing is written to a file that turns out not to be ours.
        const int rc = prepareForWriting(db.get(), ready.check.fresh, ready.check.version);
        // failure asks the connection for SQLite's words, so it must run before db is closed
        // below. A failed preparation then takes the same path as a failed check.
        if (rc != SQLITE_OK) ready.check = failure(db.get(), rc);
    }
    if (ready.check.verdict == Verdict::Usable) {
        ready.db = std::move(db);
        return ready;
    }
    db.reset();
    // Out of reach is not damage: the file keeps its name and the game plays from memory. A bad
    // store leaves without an answer.
    if (ready.check.verdict == Verdict::Unreachable) {
        dropIfMade(file);
        ready.answer = fallBack(ready.check.reason, !file.made);
    }
    return ready;
}

OpenResult StoreOpening::opened(std::unique_ptr<PrefsStore> store) const {
    OpenResult result;
    result.store = std::move(store);
    result.savesToDisk = true;
    // Set only if putAside moved an old store away earlier in this opening, so the player learns
    // why the progress is gone.
    if (!movedTo_.empty()) {
        result.notice = trFormat("The saved progress could not be used, so the game starts afresh; the old file "
                                 "was moved to %s.",
                                 movedTo_);
    }
    return result;
}

// Moves a bad store out of the way. An empty result means the name is free and the caller can take
// the path again; otherwise the answer is final.
std::optional<OpenResult> StoreOpening::putAside(const Check& check, const std::optional<std::string>& journalCopy,
                                                 FileLock& lock) {
    // One store was already moved in this opening, so the one that failed now is the fresh one.
    // Moving it as well could go on for ever on a disk where no new store works.
    if (!movedTo_.empty()) {
        lock = FileLock();
        OpenResult result = fallBack("a fresh store could not be started (" + check.reason + ")", false);
        // TRANSLATORS: the first %s is the sentence about progress not being saved.
        result.notice = trFormat("%s The old saved progress was moved to %s.", result.notice, movedTo_);
        return result;
    }
    // Done while the lock is still held, so no other copy can start on the file halfway through
    // the move.
    const MoveResult moved = moveAside(path_, journalCopy, unfinishedMove_);
    // The old file's lock goes with it; the next round locks the fresh one.
    lock = FileLock();
    if (!moved.moved) {
        return fallBack("it could not be used (" + check.reason + ") nor moved aside to " + moved.target + " (" +
                            errnoText(moved.error) + "), so it is left as it is",
                        false);
    }
    log_.warn("The saved progress at " + path_ + " could not be used (" + check.reason + "), so it was moved to " +
              moved.target + (moved.journalMoved ? " (its journal went with it)" : "") +
              " and a fresh store was started in its place.");
    // Remembered for two uses: opened names the place in its notice, and a second call here stops
    // instead of moving again.
    movedTo_ = moved.target;
    return std::nullopt;
}

} // namespace engine::prefs
