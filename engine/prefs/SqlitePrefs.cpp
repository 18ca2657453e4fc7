#include "engine/prefs/SqlitePrefs.h"

#include "engine/core/Translate.h"
#include "engine/prefs/MoveAside.h"
#include "engine/prefs/StoreOpening.h"
#include "engine/prefs/StoreReading.h"
#include "engine/prefs/StoreRecord.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

namespace fs = std::filesystem;

using prefs::Check;
using prefs::errnoText;
using prefs::kMemoryNotice;
using prefs::prepareStatement;
using prefs::readFile;
using prefs::resolveLinks;
using prefs::runOnce;
using prefs::sqliteReason;
using prefs::StoreFile;
using prefs::Verdict;

} // namespace

SqlitePrefs::SqlitePrefs(std::string path, Log& log, FileLock lock, Db db, MemoryPrefs values)
    : path_(std::move(path)),
      log_(log),
      lock_(std::move(lock)),
      db_(std::move(db)),
      begin_(nullptr, &sqlite3_finalize),
      upsert_(nullptr, &sqlite3_finalize),
      commit_(nullptr, &sqlite3_finalize),
      rollback_(nullptr, &sqlite3_finalize),
      recordWriter_(std::make_unique<prefs::RecordWriter>()),
      values_(std::move(values)) {
    // The file was read into values; the record belongs to this store.
    takeAnswers(values_);
}

SqlitePrefs::~SqlitePrefs() {
    if (suspended_ && pending()) resume();
    // A last chance for what a full disk kept in memory.
    if (!suspended_ && db_ && pending()) saveUnsaved();
    closeDb();
}

void SqlitePrefs::closeDb() {
    begin_.reset();
    upsert_.reset();
    commit_.reset();
    rollback_.reset();
    recordWriter_.reset();
    db_.reset();
}

bool SqlitePrefs::prepare() {
    int rc;
    begin_ = prepareStatement(db_.get(), "BEGIN IMMEDIATE", rc);
    upsert_ = prepareStatement(
        db_.get(), "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        rc);
    commit_ = prepareStatement(db_.get(), "COMMIT", rc);
    rollback_ = prepareStatement(db_.get(), "ROLLBACK", rc);
    return begin_ && upsert_ && commit_ && rollback_ && recordWriter_->prepare(db_.get(), rc);
}

std::size_t SqlitePrefs::unsavedAnswerCount() const { return prefs::rowsToWrite(answers(), rewriteRecord_); }

SqlitePrefs::OpenResult SqlitePrefs::open(const std::string& spelled, Log& log, Location location) {
    if (spelled.empty()) return prefs::StoreOpening::withoutFolder(log);
    prefs::StoreOpening at(spelled, location == Location::Given, log);
    // More than one round only when the file changed under us, or after a
    // move aside, when the fresh store is made in the next round.
    for (int round = 0; round < 4; ++round) {
        bool missing = false;
        if (auto answer = at.beforeTaking(missing)) return std::move(*answer);
        StoreFile file = StoreFile::take(at.path(), missing);
        // What the game does with each kind of file it finds there.
        Check check;
        switch (file.found) {
        case StoreFile::Found::Changed:
            continue;
        case StoreFile::Found::OpenFailed:
        case StoreFile::Found::LookFailed:
        case StoreFile::Found::NotAFile:
        case StoreFile::Found::HardLinked:
        case StoreFile::Found::InUse:
        case StoreFile::Found::LockFailed:
        case StoreFile::Found::ReadFailed:
            return at.notTaken(file);
        case StoreFile::Found::Empty:
            // A file made in this round is the game's own, wherever the link led.
            if (at.throughLink() && !file.made) return at.linkLeadsTo(file);
            break;
        case StoreFile::Found::Ours:
            if (prefs::versionInHeader(file.header) > prefs::kRecordVersion) return at.newer(file);
            check = at.checkOwn(file);
            break;
        case StoreFile::Found::OtherSqlite:
        case StoreFile::Found::NotSqlite:
            if (at.throughLink() && !file.made) return at.linkLeadsTo(file);
            if (at.given()) return at.refuseForeign(file.found);
            check = prefs::StoreOpening::foreign(file.found);
            break;
        }
        std::optional<std::string> journalCopy;
        if (check.verdict == Verdict::Usable) {
            if (file.found == StoreFile::Found::Ours) journalCopy = prefs::copyOfJournal(at.path());
            prefs::Ready ready = at.ready(file);
            if (ready.answer) return std::move(*ready.answer);
            if (ready.db) {
                std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(at.path(), log, std::move(file.lock),
                                                                   std::move(ready.db), std::move(ready.values)));
                if (!store->prepare()) {
                    const std::string why = sqliteReason(store->db_.get());
                    store.reset();
                    return at.fallBack(why);
                }
                return at.opened(std::move(store));
            }
            check = ready.check;
        }
        if (auto answer = at.putAside(check, journalCopy, file.lock)) return std::move(*answer);
    }
    return at.fallBack("it kept changing while the game opened it", false);
}

SqlitePrefs::ReadOnlyResult SqlitePrefs::openReadOnly(const std::string& spelled, Log& log) {
    if (spelled.empty()) return {nullptr, "No file of saved progress was named."};
    const std::string path = resolveLinks(spelled);
    auto values = std::make_unique<MemoryPrefs>();
    const Check read = readFile(path, *values, log);
    switch (read.verdict) {
    case Verdict::Usable:
        return {std::move(values), {}};
    case Verdict::Bad:
        return {nullptr, "The file " + path + " is not the game's saved progress (" + read.reason + ")."};
    case Verdict::Unreachable:
        break;
    }
    return {nullptr, "The saved progress at " + path + " could not be read (" + read.reason + ")."};
}

std::string SqlitePrefs::defaultPath() {
    // The XDG rule: a relative XDG_DATA_HOME is ignored; so is a relative
    // HOME, which would put the progress wherever the game was started (F12
    // refuses one too). Then the game plays from memory, as with no HOME.
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/MultiplyJump/multiplyjump/prefs.sqlite";
}

bool SqlitePrefs::hasKey(std::string_view key) const { return values_.hasKey(key); }

std::int32_t SqlitePrefs::getInt(std::string_view key) const { return values_.getInt(key); }

void SqlitePrefs::setInt(std::string_view key, std::int32_t value) {
    values_.setInt(key, value);
    if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
    if (!inTransaction() && !suspended_) saveUnsaved();
}

void SqlitePrefs::answersChanged() {
    if (!inTransaction() && !suspended_) saveUnsaved();
}

void SqlitePrefs::commitTransaction() {
    if (pending() && !suspended_) saveUnsaved();
}

void SqlitePrefs::suspend() {
    if (suspended_) return;
    if (pending() && !inTransaction()) saveUnsaved();
    closeDb();
    lock_ = FileLock();
    suspended_ = true;
}

bool SqlitePrefs::resume() {
    if (!suspended_) return true;
    // Opened as a path the user gave: the game may only use a file that is
    // still its own, and never moves one aside behind the player's back.
    // Tried again at each return to the foreground, but said only once.
    Log quiet([](LogLevel, std::string_view) {});
    OpenResult reopened = open(path_, resumeFailing_ ? quiet : log_, Location::Given);
    auto* fresh = dynamic_cast<SqlitePrefs*>(reopened.store.get());
    if (fresh == nullptr) {
        // A store in memory was answered with its own warning already.
        if (!resumeFailing_ && !reopened.store) {
            log_.warn("Progress can't be saved to " + path_ + " any more: " + reopened.refusal +
                      " The game goes on, keeping progress only until it closes.");
        }
        if (!resumeFailing_ && !failing_ && noticeListener_) {
            noticeListener_(reopened.notice.empty() ? tr(kMemoryNotice) : reopened.notice);
        }
        resumeFailing_ = true;
        return false;
    }
    // What is in memory is what the player has seen, and the only whole
    // picture: a file made afresh, or changed by another copy meanwhile, is
    // brought in line with it, never mixed with it.
    for (const std::string& key : values_.keys()) {
        if (!fresh->values_.hasKey(key) || fresh->values_.getInt(key) != values_.getInt(key)) unsaved_.emplace(key);
    }
    if (!prefs::holdsWhatWasSaved(fresh->answers(), answers())) rewriteRecord_ = true;
    lock_ = std::move(fresh->lock_);
    db_ = std::move(fresh->db_);
    begin_ = std::move(fresh->begin_);
    upsert_ = std::move(fresh->upsert_);
    commit_ = std::move(fresh->commit_);
    rollback_ = std::move(fresh->rollback_);
    recordWriter_ = std::move(fresh->recordWriter_);
    reopened.store.reset();
    suspended_ = false;
    const bool wasFailing = resumeFailing_;
    if (resumeFailing_) {
        resumeFailing_ = false;
        log_.info("The saved progress at " + path_ + " can be used again; what was kept in memory is saved now.");
    }
    if (pending() && !inTransaction()) saveUnsaved();
    if (wasFailing && !failing_ && noticeListener_) noticeListener_({});
    return true;
}

SqlitePrefs::Gone SqlitePrefs::fileGone() const {
    struct stat opened {};
    if (::fstat(lock_.fd(), &opened) != 0) return Gone::No;
    struct stat named {};
    if (::stat(path_.c_str(), &named) != 0) {
        const int error = errno;
        // Anything else (a folder taken out of reach, say) SQLite meets and
        // reports in its own words.
        if (error != ENOENT && error != ENOTDIR) return Gone::No;
        struct stat folder {};
        const bool folderThere = ::stat(fs::path(path_).parent_path().c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
        return folderThere ? Gone::File : Gone::Folder;
    }
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return Gone::Replaced;
    return Gone::No;
}

bool SqlitePrefs::writeUnsaved(std::string& why, Gone& gone) {
    // SQLite would write into a file that has lost its name, where nothing
    // can ever read it, or at best report a "readonly database"; and a journal
    // made under the old name could be played back into a fresh store that a
    // second copy of the game has made there since.
    gone = fileGone();
    if (gone != Gone::No) return false;
    sqlite3* db = db_.get();
    int rc = sqlite3_step(begin_.get());
    if (rc != SQLITE_DONE) why = sqliteReason(db);
    sqlite3_reset(begin_.get());
    for (auto key = unsaved_.begin(); rc == SQLITE_DONE && key != unsaved_.end(); ++key) {
        sqlite3_bind_text(upsert_.get(), 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_.get(), 2, values_.getInt(*key));
        rc = sqlite3_step(upsert_.get());
        if (rc != SQLITE_DONE) why = sqliteReason(db);
        sqlite3_reset(upsert_.get());
    }
    // The record's rows go in the transaction of the keys written with them.
    if (rc == SQLITE_DONE && answersWaiting()) {
        rc = recordWriter_->write(answers(), rewriteRecord_);
        if (rc != SQLITE_DONE) why = sqliteReason(db);
    }
    if (rc == SQLITE_DONE) {
        rc = sqlite3_step(commit_.get());
        if (rc != SQLITE_DONE) why = sqliteReason(db);
        sqlite3_reset(commit_.get());
    }
    sqlite3_clear_bindings(upsert_.get());
    if (rc != SQLITE_DONE) {
        if (sqlite3_get_autocommit(db) == 0) runOnce(rollback_.get());
        // Removed in the middle of the commit, the file shows SQLite only a
        // failing disk; what happened to it is the better reason.
        gone = fileGone();
        if (gone != Gone::No) return false;
        // SQLite's "disk I/O error" alone doesn't tell a write-protected file
        // (the immutable flag, a file system made read-only) from a broken disk.
        if (::access(path_.c_str(), W_OK) != 0 && errno != ENOENT) {
            why += "; the file can no longer be written: " + errnoText(errno);
        }
        return false;
    }
    // Removed while the commit ran, the values went where nobody will find them.
    gone = fileGone();
    return gone == Gone::No;
}

// Writes every unsaved key and the record's changes in one transaction:
// after a failure they gather here, and the next change saves them all or none.
void SqlitePrefs::saveUnsaved() {
    std::string why;
    Gone gone = Gone::No;
    if (!writeUnsaved(why, gone)) {
        if (failing_) return;
        failing_ = true;
        if (gone != Gone::No) {
            // Nothing is made again, not even the game's own data folder: a
            // store removed while the game runs was most likely removed on
            // purpose (a fresh start by hand, a clean-up), and a new file
            // would bring back what was removed. The next start makes the
            // game's own folder afresh, as it does whenever it is missing.
            const std::string folder = fs::path(path_).parent_path().string();
            const std::string what = gone == Gone::Folder ? "its folder " + folder + " was removed"
                                     : gone == Gone::File ? "the file was removed"
                                                          : "another file took its place";
            const std::string after = gone == Gone::Folder ? "it does not make the folder again"
                                      : gone == Gone::File ? "it does not make the file again"
                                                           : "it leaves the other file alone";
            log_.warn("Could not save progress to " + path_ + ": " + what +
                      " while the game was running. The game goes on, keeping progress in memory until it closes; " +
                      after + ".");
        } else {
            log_.warn("Could not save progress to " + path_ + " (" + why +
                      "). The game keeps it in memory and tries to save it again at the next change.");
        }
        if (noticeListener_) noticeListener_(tr(kMemoryNotice));
        return;
    }
    if (commitListener_) {
        Committed committed;
        committed.reserve(unsaved_.size());
        for (const std::string& key : unsaved_) committed.emplace_back(key, values_.getInt(key));
        commitListener_(committed, prefs::changesToWrite(answers(), rewriteRecord_));
    }
    unsaved_.clear();
    record().markSaved();
    rewriteRecord_ = false;
    if (failing_) {
        failing_ = false;
        log_.info("Saving progress to " + path_ + " works again; everything kept in memory is saved now.");
        if (noticeListener_) noticeListener_({});
    }
}

} // namespace engine
