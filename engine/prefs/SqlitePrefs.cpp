#include "engine/prefs/SqlitePrefs.h"

#include <SDL.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// Files SQLite may keep beside a database. They belong to whichever file
// they sit next to, so a moved-aside store takes them along: a journal left
// behind would be played back into the fresh store.
constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-journal", "-wal", "-shm"};

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// How long a write waits for a reader such as the value-printing tool.
constexpr int kBusyTimeoutMs = 2000;

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Usable: the store can be used as it is. Bad: its content is not a store of
// ours and has to be moved aside. Unreachable: it may be fine, but this
// process can't get at it (permissions, I/O), so it must be left alone.
enum class Verdict { Usable, Bad, Unreachable };

struct Check {
    Verdict verdict = Verdict::Usable;
    std::string reason;
    // True when the database has no tables at all and needs ours created.
    bool fresh = false;
};

Check usable(bool fresh = false) { return {Verdict::Usable, {}, fresh}; }

Verdict verdictFor(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Verdict::Bad;
    default:
        return Verdict::Unreachable;
    }
}

std::string errnoText(int error) { return std::strerror(error); }

// SQLite's words, with the system's when an I/O call failed: "disk I/O
// error" alone doesn't tell a full disk from a broken one.
std::string sqliteReason(sqlite3* db) {
    std::string reason = sqlite3_errmsg(db);
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        if (const int error = sqlite3_system_errno(db); error != 0) reason += ": " + errnoText(error);
        break;
    default:
        break;
    }
    return reason;
}

Check failure(sqlite3* db, int rc) {
    return {verdictFor(rc), db != nullptr ? sqliteReason(db) : sqlite3_errstr(rc), false};
}

enum class FileKind { Missing, Empty, Sqlite, Foreign, Unreadable };

// Looks at the file without SQLite: SQLite would play a leftover journal
// back into a file that is not even a database, changing bytes we promise
// to keep.
FileKind probeFile(const std::string& path, int& error) {
    error = 0;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? FileKind::Missing : FileKind::Unreadable;
    }
    struct stat info {};
    FileKind kind = FileKind::Unreadable;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EISDIR;
    } else if (info.st_size == 0) {
        kind = FileKind::Empty;
    } else {
        char header[kSqliteMagic.size()] = {};
        std::size_t got = 0;
        while (got < sizeof header) {
            const ssize_t n = ::read(fd, header + got, sizeof header - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (error == 0) {
            kind = std::string_view(header, got) == kSqliteMagic ? FileKind::Sqlite : FileKind::Foreign;
        }
    }
    ::close(fd);
    return kind;
}

Db openDb(const std::string& path, int flags, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw, &sqlite3_close);
    if (rc != SQLITE_OK) {
        error = raw != nullptr ? sqliteReason(raw) : sqlite3_errstr(rc);
        return Db(nullptr, &sqlite3_close);
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

Statement prepareStatement(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(rc == SQLITE_OK ? raw : nullptr, &sqlite3_finalize);
}

// Steps a statement once and readies it for the next run.
int runOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

std::string describeBadValue(sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER:
        return "the number " + std::to_string(sqlite3_column_int64(row, 1)) + " does not fit in 32 bits";
    case SQLITE_FLOAT:
        return "it is the fraction " + std::to_string(sqlite3_column_double(row, 1)) + ", not a whole number";
    case SQLITE_TEXT:
        return "it is text, not a number";
    case SQLITE_BLOB:
        return "it is binary data, not a number";
    default:
        return "it is empty (NULL), not a number";
    }
}

Check checkIntegrity(sqlite3* db) {
    int rc;
    const Statement check = prepareStatement(db, "PRAGMA quick_check(1)", rc);
    if (!check) return failure(db, rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failure(db, rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string result = text != nullptr ? text : "";
    if (result != "ok") return {Verdict::Bad, "it is damaged: " + result, false};
    return usable();
}

// Our table, as kCreateTable makes it: anything else is someone else's data.
Check checkShape(sqlite3* db) {
    int rc;
    const Statement objects = prepareStatement(db, "SELECT count(*) FROM sqlite_schema", rc);
    if (!objects) return failure(db, rc);
    rc = sqlite3_step(objects.get());
    if (rc != SQLITE_ROW) return failure(db, rc);
    if (sqlite3_column_int64(objects.get(), 0) == 0) return usable(true);

    // A missing table, or a view of that name, gives no row that matches.
    const Check notOurs{Verdict::Bad, "it is a SQLite database without the game's prefs table", false};
    const Statement columns = prepareStatement(
        db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid", rc);
    if (!columns) return failure(db, rc);
    struct Column {
        std::string_view name;
        std::string_view type;
        int primaryKey;
    };
    constexpr std::array<Column, 2> kExpected{{{"key", "TEXT", 1}, {"value", "INTEGER", 0}}};
    std::size_t seen = 0;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        if (seen == kExpected.size()) return notOurs;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        const Column& want = kExpected[seen++];
        if (name == nullptr || type == nullptr || want.name != name || want.type != type ||
            sqlite3_column_int(columns.get(), 2) != 1 || sqlite3_column_int(columns.get(), 3) != want.primaryKey) {
            return notOurs;
        }
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    if (seen != kExpected.size()) return notOurs;
    return usable();
}

// Reads every row into values. A row whose value is not a 32-bit integer is
// left in the file but not taken, so the game sees that key as unset.
Check loadRows(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log) {
    int rc;
    const Statement rows = prepareStatement(db, "SELECT key, value FROM prefs", rc);
    if (!rows) return failure(db, rc);
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const std::string key(keyText != nullptr ? keyText : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
        if (sqlite3_column_type(rows.get(), 1) == SQLITE_INTEGER) {
            // sqlite3_column_int would wrap 5000000000 into a plausible score.
            const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max()) {
                values.setInt(key, static_cast<std::int32_t>(value));
                continue;
            }
        }
        log.warn("Ignoring the saved value of \"" + key + "\" in " + path + ": " + describeBadValue(rows.get()) +
                 ". The game treats that key as unset until it is set again.");
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    return usable();
}

Check readStore(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log) {
    Check check = checkIntegrity(db);
    if (check.verdict != Verdict::Usable) return check;
    check = checkShape(db);
    if (check.verdict != Verdict::Usable || check.fresh) return check;
    return loadRows(db, path, values, log);
}

// The values in the file at path, opened read-only so nothing there changes.
Check loadReadOnly(const std::string& path, MemoryPrefs& values, Log& log) {
    int error;
    switch (probeFile(path, error)) {
    case FileKind::Missing:
    case FileKind::Empty:
        return usable(true);
    case FileKind::Unreadable:
        return {Verdict::Unreachable, errnoText(error), false};
    case FileKind::Foreign:
        return {Verdict::Bad, "it is not a SQLite database", false};
    case FileKind::Sqlite:
        break;
    }
    std::string openError;
    const Db db = openDb(path, SQLITE_OPEN_READONLY, openError);
    if (!db) return {Verdict::Unreachable, openError, false};
    return readStore(db.get(), path, values, log);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool existsNoFollow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A name beside path that neither the file nor its companions would land on
// over something already there: rename() would silently replace it.
std::string freeBadName(const std::string& path) {
    const std::string base = path + ".bad-" + utcStamp();
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = existsNoFollow(candidate);
        for (const std::string_view suffix : kCompanionSuffixes) {
            taken = taken || existsNoFollow(candidate + std::string(suffix));
        }
        if (!taken) return candidate;
    }
}

// SQLite deletes a journal it can't make sense of as soon as it looks at
// the database, before we know whether the database is ours; this copy lets
// a moved-aside store keep the journal it had. A journal this big is not one
// of ours and is left to SQLite.
constexpr off_t kLargestJournalKept = 16 * 1024 * 1024;

std::optional<std::string> copyOfJournal(const std::string& path) {
    const std::string journal = path + "-journal";
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kLargestJournalKept) {
        std::string data(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == data.size()) bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

bool writeNewFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    const bool whole = sent == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!whole) ::unlink(path.c_str());
    return whole;
}

struct MoveResult {
    bool moved = false;
    bool journalMoved = false;
    std::string target;
    int error = 0;
};

// Renames the file and its companions; on any failure puts back what moved,
// so either all of them are aside or none is.
MoveResult moveAside(const std::string& path, const std::optional<std::string>& journalCopy) {
    MoveResult result;
    result.target = freeBadName(path);
    if (std::rename(path.c_str(), result.target.c_str()) != 0) {
        result.error = errno;
        return result;
    }
    std::vector<std::string_view> movedSuffixes;
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::string from = path + std::string(suffix);
        if (!existsNoFollow(from)) continue;
        const std::string to = result.target + std::string(suffix);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            result.error = errno;
            for (const std::string_view back : movedSuffixes) {
                std::rename((result.target + std::string(back)).c_str(), (path + std::string(back)).c_str());
            }
            std::rename(result.target.c_str(), path.c_str());
            return result;
        }
        movedSuffixes.push_back(suffix);
        if (suffix == "-journal") result.journalMoved = true;
    }
    if (!result.journalMoved && journalCopy) {
        result.journalMoved = writeNewFile(result.target + "-journal", *journalCopy);
    }
    result.moved = true;
    return result;
}

// The one warning of a store that can't be written: the game goes on with
// whatever could be read, and the file is left exactly as it was.
SqlitePrefs::OpenResult fallBack(const std::string& path, const std::string& reason, Log& log,
                                 bool readWhatIsThere = true) {
    auto values = std::make_unique<MemoryPrefs>();
    std::string message = "Progress can't be saved to " + path + ": " + reason +
                          ". The game goes on, keeping progress only until it closes.";
    if (readWhatIsThere) {
        const Check read = loadReadOnly(path, *values, log);
        if (read.verdict != Verdict::Usable) {
            message += " The progress saved there could not be read either (" + read.reason + ").";
        }
    }
    log.warn(message);
    return {std::move(values), {}, false};
}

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
      values_(std::move(values)) {}

SqlitePrefs::~SqlitePrefs() {
    // A last chance for values a full disk kept in memory.
    if (!unsaved_.empty()) saveUnsaved();
}

bool SqlitePrefs::prepare() {
    int rc;
    begin_ = prepareStatement(db_.get(), "BEGIN IMMEDIATE", rc);
    upsert_ = prepareStatement(
        db_.get(), "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        rc);
    commit_ = prepareStatement(db_.get(), "COMMIT", rc);
    rollback_ = prepareStatement(db_.get(), "ROLLBACK", rc);
    return begin_ && upsert_ && commit_ && rollback_;
}

SqlitePrefs::OpenResult SqlitePrefs::open(const std::string& path, Log& log) {
    if (path.empty()) {
        log.warn("There is no folder to save progress in (is the home folder missing?). "
                 "The game goes on, keeping progress only until it closes.");
        return {std::make_unique<MemoryPrefs>(), {}, false};
    }

    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            fs::create_directories(folder, error);
            if (error) {
                return fallBack(path, "its folder " + folder.string() + " could not be made (" + error.message() + ")",
                                log);
            }
        }
    }
    // Asked up front because SQLite only finds out at the first write, when
    // it can't make its journal; nothing will be written, so no lock is needed.
    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    if (::access(folderName.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        return fallBack(path, "its folder " + folderName + " can't be written (" + errnoText(error) + ")", log);
    }

    const std::string lockPath = path + ".lock";
    FileLock lock(lockPath);
    if (lock.state() == FileLock::State::HeldByAnother) {
        return {nullptr,
                "Another copy of the game is using the saved progress at " + path +
                    ". Close that copy, then start the game again.",
                false};
    }
    if (lock.state() == FileLock::State::Failed) {
        return fallBack(path, "the lock file " + lockPath + " could not be made (" + errnoText(lock.error()) + ")",
                        log);
    }

    // A second round only follows a move aside, on what is then a new file.
    for (int round = 0; round < 2; ++round) {
        int error;
        const FileKind kind = probeFile(path, error);
        if (kind == FileKind::Unreadable) return fallBack(path, "it could not be read (" + errnoText(error) + ")", log);

        Check check{Verdict::Bad, "it is not a SQLite database", false};
        std::optional<std::string> journalCopy;
        if (kind != FileKind::Foreign) {
            if (kind == FileKind::Sqlite) journalCopy = copyOfJournal(path);
            std::string openError;
            Db db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, openError);
            if (!db) return fallBack(path, openError, log);
            // SQLite quietly opens a write-protected file read-only.
            if (sqlite3_db_readonly(db.get(), "main") == 1) {
                db.reset();
                return fallBack(path, "the file is read-only", log);
            }
            MemoryPrefs values;
            check = readStore(db.get(), path, values, log);
            if (check.verdict == Verdict::Usable) {
                // Set after the checks, so nothing is written to a file that turns out not to be ours.
                int rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr,
                                      nullptr, nullptr);
                if (rc == SQLITE_OK && check.fresh) rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) check = failure(db.get(), rc);
            }
            if (check.verdict == Verdict::Usable) {
                std::unique_ptr<SqlitePrefs> store(
                    new SqlitePrefs(path, log, std::move(lock), std::move(db), std::move(values)));
                if (!store->prepare()) {
                    const std::string why = sqliteReason(store->db_.get());
                    store.reset();
                    return fallBack(path, why, log);
                }
                return {std::move(store), {}, true};
            }
            if (check.verdict == Verdict::Unreachable) {
                db.reset();
                return fallBack(path, check.reason, log);
            }
        }

        if (round == 1) return fallBack(path, "a fresh store could not be started (" + check.reason + ")", log, false);
        const MoveResult moved = moveAside(path, journalCopy);
        if (!moved.moved) {
            return fallBack(path,
                            "it could not be used (" + check.reason + ") nor moved aside to " + moved.target + " (" +
                                errnoText(moved.error) + "), so it is left as it is",
                            log, false);
        }
        log.warn("The saved progress at " + path + " could not be used (" + check.reason + "), so it was moved to " +
                 moved.target + (moved.journalMoved ? " (its journal went with it)" : "") +
                 " and a fresh store was started in its place.");
    }
    return fallBack(path, "a fresh store could not be started", log, false);
}

SqlitePrefs::ReadOnlyResult SqlitePrefs::openReadOnly(const std::string& path, Log& log) {
    if (path.empty()) return {nullptr, "No file of saved progress was named."};
    auto values = std::make_unique<MemoryPrefs>();
    const Check read = loadReadOnly(path, *values, log);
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

std::string SqlitePrefs::defaultPath(Log& log) {
    char* folder = SDL_GetPrefPath("MultiplyJump", "multiplyjump");
    if (folder == nullptr) {
        // Not a warning: open("") gives the one warning the player sees.
        log.info(std::string("The system offers no folder for saved progress: ") + SDL_GetError());
        return {};
    }
    std::string path = std::string(folder) + "prefs.sqlite";
    SDL_free(folder);
    return path;
}

bool SqlitePrefs::hasKey(std::string_view key) const { return values_.hasKey(key); }

std::int32_t SqlitePrefs::getInt(std::string_view key) const { return values_.getInt(key); }

void SqlitePrefs::setInt(std::string_view key, std::int32_t value) {
    values_.setInt(key, value);
    if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
    saveUnsaved();
}

// Writes every unsaved key in one transaction: after a failure the keys
// gather here, and the next change saves them all or none.
void SqlitePrefs::saveUnsaved() {
    sqlite3* db = db_.get();
    int rc = sqlite3_step(begin_.get());
    std::string why = rc == SQLITE_DONE ? "" : sqliteReason(db);
    sqlite3_reset(begin_.get());
    for (auto key = unsaved_.begin(); rc == SQLITE_DONE && key != unsaved_.end(); ++key) {
        sqlite3_bind_text(upsert_.get(), 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_.get(), 2, values_.getInt(*key));
        rc = sqlite3_step(upsert_.get());
        if (rc != SQLITE_DONE) why = sqliteReason(db);
        sqlite3_reset(upsert_.get());
    }
    if (rc == SQLITE_DONE) {
        rc = sqlite3_step(commit_.get());
        if (rc != SQLITE_DONE) why = sqliteReason(db);
        sqlite3_reset(commit_.get());
    }
    sqlite3_clear_bindings(upsert_.get());

    if (rc != SQLITE_DONE) {
        if (sqlite3_get_autocommit(db) == 0) runOnce(rollback_.get());
        if (!failing_) {
            failing_ = true;
            log_.warn("Could not save progress to " + path_ + " (" + why +
                      "). The game keeps it in memory and tries to save it again at the next change.");
        }
        return;
    }
    unsaved_.clear();
    if (failing_) {
        failing_ = false;
        log_.info("Saving progress to " + path_ + " works again; everything kept in memory is saved now.");
    }
}

} // namespace engine
