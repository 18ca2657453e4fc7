// Longer than a room should be: every way the store's file is found, checked, opened,
// moved aside and saved lives here, to be split by those steps.
#include "engine/prefs/SqlitePrefs.h"

#include "engine/core/SmallFile.h"
#include "engine/prefs/PrintedKey.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdAt = 68;
constexpr std::size_t kSchemaFormatAt = 44;

// Files SQLite may keep beside a database. They belong to whichever file
// they sit next to, so a moved-aside store takes them along: a journal left
// behind would be played back into the fresh store.
constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-journal", "-wal", "-shm"};

// SQLite keeps room in a path for the longest name it puts beside the file, "-journal".
constexpr std::size_t kLongestSuffix = 8;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// How long a write waits for a reader such as the value-printing tool.
constexpr int kBusyTimeoutMs = 2000;

// Our stores are a few kilobytes; anything far bigger is not copied into a
// private folder to be looked at.
constexpr off_t kLargestCopied = 64 * 1024 * 1024;

constexpr const char* kMemoryNotice =
    "Progress is not being saved this time: coins, levels and scores will be lost when the game closes.";

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Usable: the store can be used as it is. Bad: its content is not a store of
// ours and has to be moved aside. Unreachable: it may be fine, but this
// process can't get at it (permissions, I/O), so it must be left alone.
enum class Verdict { Usable, Bad, Unreachable };

struct Check {
    Verdict verdict = Verdict::Usable;
    std::string reason;
    // True when the prefs table is missing and ours is to be created.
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

Db openDb(const std::string& path, int flags, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw, &sqlite3_close);
    if (rc != SQLITE_OK) {
        error = raw != nullptr ? sqliteReason(raw) : sqlite3_errstr(rc);
        // SQLite refuses a long path before the system sees it, and then
        // reports whatever errno it last saw.
        const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if ((rc & 0xff) == SQLITE_CANTOPEN && (flags & SQLITE_OPEN_URI) == 0 && vfs != nullptr &&
            path.size() + kLongestSuffix > static_cast<std::size_t>(vfs->mxPathname)) {
            error = "the path is too long for SQLite (" + std::to_string(path.size()) + " bytes, where it takes " +
                    std::to_string(vfs->mxPathname - static_cast<int>(kLongestSuffix)) + " at most)";
        }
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

// The full check: the quick one misses most single flipped bytes, and the
// file is small enough to read whole at every start.
Check checkIntegrity(sqlite3* db) {
    int rc;
    const Statement check = prepareStatement(db, "PRAGMA integrity_check(1)", rc);
    if (!check) return failure(db, rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failure(db, rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string result = text != nullptr ? text : "";
    // SQLite's report spans lines; the log line must not.
    std::replace(result.begin(), result.end(), '\n', ' ');
    if (result != "ok") return {Verdict::Bad, "it is damaged: " + result, false};
    return usable();
}

// Our table, as kCreateTable makes it; other tables may sit beside it. What
// SQLite itself finds under the name decides, never how sqlite_schema stores
// the name: one flipped bit turns that text into a blob that equals no
// 'prefs', while SQLite still finds the table. A file that carries our
// application id but has nothing called prefs is ours all the same, and only
// needs the table made; one whose prefs the check can't take is damaged.
Check checkShape(sqlite3* db, bool oursById) {
    int rc;
    const Statement objects = prepareStatement(
        db,
        "SELECT (SELECT count(*) FROM sqlite_schema),"
        " (SELECT count(*) FROM sqlite_schema WHERE lower(CAST(name AS TEXT)) = 'prefs'"
        " OR lower(CAST(tbl_name AS TEXT)) = 'prefs'),"
        " (SELECT count(*) FROM pragma_table_info('prefs'))",
        rc);
    if (!objects) return failure(db, rc);
    rc = sqlite3_step(objects.get());
    if (rc != SQLITE_ROW) return failure(db, rc);
    const bool noObjects = sqlite3_column_int64(objects.get(), 0) == 0;
    const bool prefsNamed = sqlite3_column_int64(objects.get(), 1) > 0;
    const bool prefsKnown = sqlite3_column_int64(objects.get(), 2) > 0;
    if (!prefsNamed && !prefsKnown && (noObjects || oursById)) return usable(true);

    const Check notOurs{Verdict::Bad,
                        oursById ? "it is damaged: its prefs table is not the one the game makes"
                                 : "it is a SQLite database without the game's prefs table",
                        false};
    // A row in the schema that SQLite makes nothing of gives no columns, and a
    // view of that name no key.
    if (!prefsKnown) return notOurs;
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
        log.warn("Ignoring the saved value of \"" + printedKey(key) + "\" in " + path + ": " +
                 describeBadValue(rows.get()) + ". The game treats that key as unset until it is set again.");
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    return usable();
}

Check readStore(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log, bool oursById) {
    Check check = checkIntegrity(db);
    if (check.verdict != Verdict::Usable) return check;
    check = checkShape(db, oursById);
    if (check.verdict != Verdict::Usable || check.fresh) return check;
    return loadRows(db, path, values, log);
}

std::int32_t applicationIdOf(sqlite3* db) {
    int rc;
    const Statement query = prepareStatement(db, "PRAGMA application_id", rc);
    if (!query || sqlite3_step(query.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(query.get(), 0);
}

// ------------------------------------------------------------ files

// What a path names when it is not a regular file, for messages.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symlink";
    return "not a regular file";
}

// The real file behind the path: every symlink followed, also a dangling
// last one (the store is then created where it points), and the folder made
// canonical, so every spelling of one store reaches the same name, and
// SQLite's journal is always found beside it.
std::string resolveLinks(const std::string& path) {
    fs::path current(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    const fs::path folder = current.parent_path().empty() ? fs::path(".") : current.parent_path();
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return current.string();
    std::string resolved = real;
    std::free(real);
    if (resolved != "/") resolved += '/';
    return resolved + current.filename().string();
}

// Up to the first 100 bytes, the database header, read without moving any
// file offset.
bool readHeader(int fd, std::string& header, int& error) {
    header.assign(kHeaderSize, '\0');
    std::size_t got = 0;
    while (got < kHeaderSize) {
        const ssize_t n = ::pread(fd, header.data() + got, kHeaderSize - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    header.resize(got);
    return true;
}

// Empty: a zero-length file, a valid empty database. Ours: our application
// id in the header. Unmarked: a database without any id, which may be ours
// from before the id was written. OtherSqlite: another program's id.
enum class Content { Empty, Ours, Unmarked, OtherSqlite, NotSqlite };

Content classify(const std::string& header) {
    if (header.empty()) return Content::Empty;
    if (header.size() < kHeaderSize || header.compare(0, kSqliteMagic.size(), kSqliteMagic) != 0) {
        return Content::NotSqlite;
    }
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < 4; ++i) id = id << 8 | static_cast<unsigned char>(header[kApplicationIdAt + i]);
    if (static_cast<std::int32_t>(id) == SqlitePrefs::kApplicationId) return Content::Ours;
    return id == 0 ? Content::Unmarked : Content::OtherSqlite;
}

// SQLite meets a schema format it does not know (bytes 44 to 47) with
// "unsupported file format" at every open, as if the file were out of reach,
// and a store left so is never saved again: a format no SQLite writes is
// damage. 0 is what SQLite writes before the first table, so it belongs only
// to a schema page that is an empty leaf.
Check checkSchemaFormat(int fd, const std::string& header) {
    if (header.size() < kHeaderSize) return usable();
    std::uint32_t format = 0;
    for (std::size_t i = 0; i < 4; ++i) format = format << 8 | static_cast<unsigned char>(header[kSchemaFormatAt + i]);
    if (format >= 1 && format <= 4) return usable();
    const Check damaged{Verdict::Bad,
                        "it is damaged: its header gives the schema format " + std::to_string(format) +
                            ", where SQLite knows only 1 to 4",
                        false};
    if (format != 0) return damaged;
    std::array<unsigned char, 5> page{};
    ssize_t n;
    do {
        n = ::pread(fd, page.data(), page.size(), static_cast<off_t>(kHeaderSize));
    } while (n < 0 && errno == EINTR);
    // Too short to hold a schema page: SQLite says what is wrong with it.
    if (n != static_cast<ssize_t>(page.size())) return usable();
    constexpr unsigned char kTableLeaf = 13;
    const bool emptyLeaf = page[0] == kTableLeaf && page[3] == 0 && page[4] == 0;
    return emptyLeaf ? usable() : damaged;
}

std::string uriFor(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri + "?immutable=1";
}

// Whether a database without an id holds our table. Read as immutable, so
// SQLite neither plays back nor deletes a journal of somebody else's file.
bool holdsOurTable(const std::string& path) {
    std::string error;
    const Db db = openDb(uriFor(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (!db) return false;
    const Check shape = checkShape(db.get(), false);
    return shape.verdict == Verdict::Usable && !shape.fresh;
}


bool writeNewFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

bool existsNoFollow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A name beside the store that SQLite would open as its journal, WAL or
// shared memory, holding anything but a regular file: a FIFO there holds
// SQLite's look for a hot journal for ever, and a link or a device is not
// the store's. Such a store is never opened.
struct OddCompanion {
    std::string path;
    mode_t mode = 0;
};

std::optional<OddCompanion> oddCompanion(const std::string& path) {
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::string companion = path + std::string(suffix);
        struct stat info {};
        if (::lstat(companion.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return OddCompanion{companion, info.st_mode};
        }
    }
    return std::nullopt;
}

std::string describeOdd(const OddCompanion& odd) {
    return odd.path + " is " + kindOf(odd.mode) + ", not a file, and SQLite would open it beside the store";
}

// The game never puts a store in WAL mode, so a WAL beside it is another
// database's, and SQLite would play that database's changes into the store.
std::string describeForeignWal(const std::string& path) {
    return path + "-wal is beside the store, but the game never writes one: it is another database's, and SQLite "
                  "would play its changes into the saved progress";
}

// Like mkdir -p, but private to the user, as the XDG rules ask of a data folder.
std::error_code makeFolders(const fs::path& folder) {
    fs::path sofar;
    for (const fs::path& part : folder) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    }
    std::error_code error;
    if (!fs::is_directory(folder, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
    return error;
}

// ------------------------------------------------------------ looking without touching

// A private folder that goes with this object, for a copy of a store whose
// journal has to be played back before it can be read.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string pattern = (fs::temp_directory_path(error_) / "multiplyjump-look-XXXXXX").string();
        if (!error_ && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateFolder() {
        if (!path_.empty()) fs::remove_all(path_, error_);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::error_code error_;
    std::string path_;
};

// Reads the store from copies of it and its journal: the copy's journal is
// played back, and the original is never written.
Check readCopy(const std::string& path, MemoryPrefs& values, Log& log, bool oursById) {
    PrivateFolder folder;
    if (folder.path().empty()) return {Verdict::Unreachable, "no private temporary folder could be made", false};
    const std::string copy = folder.path() + "/prefs.sqlite";
    int error = 0;
    const auto bytes = readSmallFile(path, kLargestCopied, error);
    if (!bytes) return {Verdict::Unreachable, errnoText(error), false};
    if (!writeNewFile(copy, *bytes)) return {Verdict::Unreachable, "it could not be copied to " + folder.path(), false};
    // Never the WAL: the game writes none, so one beside the store is another database's.
    const auto journal = readSmallFile(path + "-journal", kLargestCopied, error);
    if (journal && !writeNewFile(copy + "-journal", *journal)) {
        return {Verdict::Unreachable, "it could not be copied to " + folder.path(), false};
    }
    std::string openError;
    const Db db = openDb(copy, SQLITE_OPEN_READWRITE, openError);
    if (!db) return {Verdict::Unreachable, openError, false};
    // Messages name the real file, not the copy.
    return readStore(db.get(), path, values, log, oursById);
}

bool hasCompanion(const std::string& path) {
    return existsNoFollow(path + "-journal") || existsNoFollow(path + "-wal");
}

// The values in the file at path; nothing there changes, nothing is made.
Check readFile(const std::string& path, MemoryPrefs& values, Log& log) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return usable(true);
        return {Verdict::Unreachable, errnoText(errno), false};
    }
    if (!S_ISREG(info.st_mode)) return {Verdict::Bad, "it is " + kindOf(info.st_mode) + ", not a file", false};
    if (const auto odd = oddCompanion(path)) {
        return {Verdict::Unreachable, describeOdd(*odd) + ", so it is left alone", false};
    }
    if (existsNoFollow(path + "-wal")) {
        log.warn("Reading " + path + " without the " + path + "-wal beside it: the game never writes one, so it is "
                 "another database's, and it is left as it is.");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {Verdict::Unreachable, errnoText(errno), false};
    std::string header;
    int error = 0;
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const bool read = regular && readHeader(fd, header, error);
    const Check format = read ? checkSchemaFormat(fd, header) : usable();
    ::close(fd);
    if (!regular) return {Verdict::Bad, "it is not a regular file", false};
    if (!read) return {Verdict::Unreachable, errnoText(error), false};
    const Content content = classify(header);
    switch (content) {
    case Content::Empty:
        return usable(true);
    case Content::NotSqlite:
        return {Verdict::Bad, "it is not a SQLite database", false};
    case Content::OtherSqlite:
        return {Verdict::Bad, "it is a SQLite database of another program", false};
    case Content::Ours:
    case Content::Unmarked:
        break;
    }
    if (format.verdict != Verdict::Usable) return format;
    const bool oursById = content == Content::Ours;
    if (hasCompanion(path)) return readCopy(path, values, log, oursById);
    std::string openError;
    Db db = openDb(path, SQLITE_OPEN_READONLY, openError);
    if (!db) return {Verdict::Unreachable, openError, false};
    MemoryPrefs direct;
    Check check = readStore(db.get(), path, direct, log, oursById);
    db.reset();
    // A game killed between the look for a journal and the open leaves one
    // that a read-only connection can't play back.
    if (check.verdict != Verdict::Usable && hasCompanion(path)) return readCopy(path, values, log, oursById);
    values = std::move(direct);
    return check;
}

// ------------------------------------------------------------ moving aside

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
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

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A move aside killed midway leaves a companion under its old name and its
// new one, two links of one file: the new name, when there is one.
std::optional<std::string> nameAside(const std::string& path, std::string_view suffix) {
    const std::string companion = path + std::string(suffix);
    struct stat info {};
    if (::lstat(companion.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink < 2) return std::nullopt;
    const std::string prefix = fs::path(path).filename().string() + ".bad-";
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(path).parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            sameFile(entry->path().string(), companion)) {
            return entry->path().string();
        }
    }
    return std::nullopt;
}

// Finishes what a move aside killed midway left (see moveAside): where the
// store has gone aside already, a companion's old name is only a second
// name and goes; where it has not, the name it was going to is returned, so
// that the next move aside completes that one.
std::optional<std::string> finishUnfinishedMove(const std::string& path) {
    std::optional<std::string> unfinished;
    for (const std::string_view suffix : kCompanionSuffixes) {
        const auto aside = nameAside(path, suffix);
        if (!aside) continue;
        const std::string store = aside->substr(0, aside->size() - suffix.size());
        if (existsNoFollow(store)) {
            ::unlink((path + std::string(suffix)).c_str());
        } else {
            unfinished = store;
        }
    }
    return unfinished;
}

// SQLite deletes a journal it can't make sense of as soon as it looks at
// the database, before we know whether the database is ours; this copy lets
// a moved-aside store keep the journal it had. A journal this big is not one
// of ours and is left to SQLite.
constexpr off_t kLargestJournalKept = 16 * 1024 * 1024;

std::optional<std::string> copyOfJournal(const std::string& path) {
    int error = 0;
    auto bytes = readSmallFile(path + "-journal", kLargestJournalKept, error);
    if (bytes && bytes->empty()) return std::nullopt;
    return bytes;
}

SqlitePrefs::MoveAsideStepHook moveAsideStepHook = nullptr;

void stepDone(int& step) {
    ++step;
    if (moveAsideStepHook != nullptr) moveAsideStepHook(step);
}

struct MoveResult {
    bool moved = false;
    bool journalMoved = false;
    std::string target;
    int error = 0;
};

// Moves the file and its companions so that every byte keeps a name at
// every moment, whenever the game is killed: each companion first gets its
// new name as a second link, then the store is renamed in one step, and only
// then do the companions lose their old names. Killed before the rename, the
// store is still whole where it was, and the next start moves it to the
// name its companions already have (`unfinished`); killed after it, an old
// name left is only a second name of what sits beside the moved store, and
// the next start drops it. A file system without hard links gets the
// companions renamed before the store. On any failure what moved is put
// back, so either all are aside or none is.
MoveResult moveAside(const std::string& path, const std::optional<std::string>& journalCopy,
                     const std::optional<std::string>& unfinished) {
    MoveResult result;
    int step = 0;
    result.target = unfinished && !existsNoFollow(*unfinished) ? *unfinished : freeBadName(path);
    struct Moved {
        std::string_view suffix;
        bool linked;
    };
    std::vector<Moved> moved;
    const auto putBack = [&] {
        for (const Moved& m : moved) {
            const std::string aside = result.target + std::string(m.suffix);
            if (m.linked) ::unlink(aside.c_str());
            else std::rename(aside.c_str(), (path + std::string(m.suffix)).c_str());
        }
    };
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::string from = path + std::string(suffix);
        if (!existsNoFollow(from)) continue;
        const std::string to = result.target + std::string(suffix);
        // The name may be there already as a second name of this very file,
        // left by a move that was killed before the store's rename.
        const int linkError = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        const bool linked = linkError == 0 || (linkError == EEXIST && sameFile(from, to));
        // Never renamed over a name that turned up meanwhile: rename() would replace it.
        if (!linked && (linkError == EEXIST || std::rename(from.c_str(), to.c_str()) != 0)) {
            result.error = linkError == EEXIST ? EEXIST : errno;
            putBack();
            return result;
        }
        stepDone(step);
        moved.push_back({suffix, linked});
        if (suffix == "-journal") result.journalMoved = true;
    }
    if (std::rename(path.c_str(), result.target.c_str()) != 0) {
        result.error = errno;
        putBack();
        return result;
    }
    stepDone(step);
    for (const Moved& m : moved) {
        if (!m.linked) continue;
        ::unlink((path + std::string(m.suffix)).c_str());
        stepDone(step);
    }
    if (!result.journalMoved && journalCopy) {
        result.journalMoved = writeNewFile(result.target + "-journal", *journalCopy);
    }
    result.moved = true;
    return result;
}

// A WAL beside the store in the game's own folder goes aside, with the
// shared memory that indexes it, before SQLite can see it. False with the
// error when it could not be moved.
bool moveWalAside(const std::string& path, Log& log, int& error) {
    const std::string stamp = ".bad-" + utcStamp();
    std::string said;
    for (const std::string_view suffix : {std::string_view("-wal"), std::string_view("-shm")}) {
        const std::string from = path + std::string(suffix);
        if (!existsNoFollow(from)) continue;
        std::string to = from + stamp;
        for (int n = 2; existsNoFollow(to); ++n) to = from + stamp + "-" + std::to_string(n);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error = errno;
            return false;
        }
        said += (said.empty() ? "" : ", and ") + from + " to " + to;
    }
    log.warn(describeForeignWal(path) + ", so it was moved aside: " + said + ".");
    return true;
}

using OpenResult = SqlitePrefs::OpenResult;

// The one warning of a store that can't be written: the game goes on with
// whatever could be read, and the file is left exactly as it was.
OpenResult fallBack(const std::string& path, const std::string& reason, Log& log, bool readWhatIsThere = true) {
    auto values = std::make_unique<MemoryPrefs>();
    std::string message = "Progress can't be saved to " + path + ": " + reason +
                          ". The game goes on, keeping progress only until it closes.";
    if (readWhatIsThere) {
        const Check read = readFile(path, *values, log);
        if (read.verdict != Verdict::Usable) {
            message += " The progress saved there could not be read either (" + read.reason + ").";
        }
    }
    log.warn(message);
    OpenResult result;
    result.store = std::move(values);
    result.notice = kMemoryNotice;
    return result;
}

OpenResult refuse(OpenResult::Refusal kind, std::string message) {
    OpenResult result;
    result.refusal = std::move(message);
    result.refused = kind;
    return result;
}

// Refused or played from memory; never opened, so a FIFO can't hang the game.
OpenResult notAFile(const std::string& path, mode_t mode, bool given, Log& log) {
    const std::string kind = kindOf(mode);
    if (given) {
        return refuse(OpenResult::Refusal::BadPath,
                      path + " is " + kind + ", not a file, so it can't hold the game's saved progress.");
    }
    return fallBack(path, "it is " + kind + ", not a file, so the game leaves it alone", log, false);
}

OpenResult refuseForeign(const std::string& path, Content content) {
    const std::string what = content == Content::NotSqlite ? " is not the game's saved progress"
                                                           : " is an SQLite database of another program";
    return refuse(OpenResult::Refusal::BadPath,
                  path + what + ", so the game leaves it alone. Name the game's own file, or one that does not exist yet.");
}

// Makes a store the game can write: rollback journal, commits that reach the
// folder, and our id and table in place. Only called on a file known to be ours.
int prepareForWriting(sqlite3* db, bool fresh) {
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || (!fresh && applicationIdOf(db) == SqlitePrefs::kApplicationId)) return rc;
    const std::string mark = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) +
                             "; " + kCreateTable + "; COMMIT";
    rc = sqlite3_exec(db, mark.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// What sits beside the store, looked at before SQLite opens anything: true
// when the store may be opened; else `result` is the refusal, or the store
// in memory. A WAL is moved aside in the game's own folder.
bool companionsAllowOpening(const std::string& path, bool given, Log& log, OpenResult& result) {
    if (const auto odd = oddCompanion(path)) {
        if (given) {
            result = refuse(OpenResult::Refusal::BadPath,
                            describeOdd(*odd) + ", so the game leaves both alone. Move it away to use " + path + ".");
        } else {
            result = fallBack(path, describeOdd(*odd) + ", so the game leaves both alone", log, false);
        }
        return false;
    }
    if (!existsNoFollow(path + "-wal")) return true;
    if (given) {
        result = refuse(OpenResult::Refusal::BadPath, describeForeignWal(path) +
                                                          ", so the game leaves both alone. Move " + path +
                                                          "-wal away to use the store.");
        return false;
    }
    int error = 0;
    if (moveWalAside(path, log, error)) return true;
    result = fallBack(path, describeForeignWal(path) + ", and it could not be moved aside (" + errnoText(error) + ")",
                      log, false);
    return false;
}

// A store of ours with a journal beside it, checked in a private copy with
// the journal played back there: SQLite plays back or deletes a journal as
// soon as it looks at the store, so a store that turns out damaged would be
// moved aside changed and without the journal it had.
Check checkedWithItsJournal(const std::string& path) {
    if (!existsNoFollow(path + "-journal")) return usable();
    Log quiet([](LogLevel, std::string_view) {});
    MemoryPrefs ignored;
    return readCopy(path, ignored, quiet, true);
}

} // namespace

void SqlitePrefs::setMoveAsideStepHook(MoveAsideStepHook hook) { moveAsideStepHook = hook; }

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
    if (suspended_ && !unsaved_.empty()) resume();
    // A last chance for values a full disk kept in memory.
    if (!suspended_ && !unsaved_.empty()) saveUnsaved();
    // The statements and then the connection go before the lock (see FileLock).
    begin_.reset();
    upsert_.reset();
    commit_.reset();
    rollback_.reset();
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
    return begin_ && upsert_ && commit_ && rollback_;
}

SqlitePrefs::OpenResult SqlitePrefs::open(const std::string& spelled, Log& log, Location location) {
    const bool given = location == Location::Given;
    if (spelled.empty()) {
        log.warn("There is no folder to save progress in (is the home folder missing?). "
                 "The game goes on, keeping progress only until it closes.");
        OpenResult result;
        result.store = std::make_unique<MemoryPrefs>();
        result.notice = kMemoryNotice;
        return result;
    }
    // In the data folder the game owns the name, not whatever a link there
    // leads to: it follows one only to a file proven its own, or to nothing.
    struct stat spelledInfo {};
    const bool throughLink = !given && ::lstat(spelled.c_str(), &spelledInfo) == 0 && S_ISLNK(spelledInfo.st_mode);
    const std::string path = resolveLinks(spelled);
    const fs::path folder = fs::path(path).parent_path();
    std::string movedTo;
    const std::optional<std::string> unfinishedMove = finishUnfinishedMove(path);

    // More than one round only when the file changed under us, or after a
    // move aside, when the fresh store is made in the next round.
    for (int round = 0; round < 4; ++round) {
        struct stat info {};
        bool missing = false;
        if (::stat(path.c_str(), &info) != 0) {
            const int error = errno;
            if (error != ENOENT) return fallBack(path, "it could not be looked at (" + errnoText(error) + ")", log, false);
            missing = true;
        } else if (!S_ISREG(info.st_mode)) {
            return notAFile(path, info.st_mode, given, log);
        }
        if (OpenResult beside; !companionsAllowOpening(path, given, log, beside)) return beside;

        if (missing) {
            std::error_code error;
            const bool folderThere = fs::is_directory(folder, error);
            if (!folderThere && throughLink) {
                return fallBack(path, "the link " + spelled + " leads into a folder that does not exist, and the game "
                                "makes no folders where a link leads", log, false);
            }
            if (!folderThere && given) {
                return refuse(OpenResult::Refusal::BadPath,
                              "The folder " + folder.string() + " does not exist, so the saved progress can't be kept at " +
                                  path + ". Check the path, or make the folder first.");
            }
            if (!folderThere) {
                error = makeFolders(folder);
                if (error) {
                    return fallBack(path,
                                    "its folder " + folder.string() + " could not be made (" + error.message() + ")",
                                    log, false);
                }
            }
        }
        // Asked up front because SQLite only finds out at the first write, when
        // it can't make its journal.
        if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            const int error = errno;
            return fallBack(path, "its folder " + folder.string() + " can't be written (" + errnoText(error) + ")",
                            log, !missing);
        }

        // Made here, empty, so that it is locked before SQLite ever opens it.
        const int fd = missing ? ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)
                               : ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EEXIST || error == ENOENT || error == ELOOP) continue;
            return fallBack(path,
                            (missing ? "it could not be made (" : "it can't be written (") + errnoText(error) + ")",
                            log, !missing);
        }
        FileLock lock(fd);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            return fallBack(path, "it could not be looked at (" + errnoText(error) + ")", log, false);
        }
        if (!S_ISREG(opened.st_mode)) {
            lock = FileLock();
            return notAFile(path, opened.st_mode, given, log);
        }
        if (opened.st_nlink > 1) {
            const std::string names = std::to_string(opened.st_nlink) + " names (hard links)";
            if (given) {
                return refuse(OpenResult::Refusal::BadPath,
                              path + " has " + names +
                                  ", so the game can't use it safely: after a crash it could look damaged through "
                                  "another name. Name a file that has only one name.");
            }
            lock = FileLock();
            return fallBack(path,
                            "the file has " + names +
                                " and after a crash could look damaged through another name, so it is left as it is",
                            log);
        }
        if (lock.state() == FileLock::State::HeldByAnother) {
            return refuse(OpenResult::Refusal::InUse, "Another copy of the game is using the saved progress at " +
                                                          path + ". Close that copy, then start the game again.");
        }
        if (lock.state() == FileLock::State::Failed) {
            const int error = lock.error();
            lock = FileLock();
            return fallBack(path, "it could not be locked against a second copy (" + errnoText(error) + ")", log);
        }

        // A file this game just made and could not start: nothing of anyone's is in it.
        auto dropIfMade = [&] {
            struct stat now {};
            if (missing && ::fstat(lock.fd(), &now) == 0 && now.st_size == 0) ::unlink(path.c_str());
            lock = FileLock();
        };

        std::string header;
        int error = 0;
        if (!readHeader(lock.fd(), header, error)) {
            lock = FileLock();
            return fallBack(path, "it could not be read (" + errnoText(error) + ")", log, false);
        }
        Content content = classify(header);
        if (content == Content::Unmarked) content = holdsOurTable(path) ? Content::Ours : Content::OtherSqlite;
        // A file made in this round is the game's own, wherever the link led.
        if (throughLink && !missing && content != Content::Ours) {
            lock = FileLock();
            const std::string what = content == Content::Empty       ? "an empty file the game did not make"
                                     : content == Content::NotSqlite ? "not a SQLite database"
                                                                     : "a SQLite database of another program";
            return fallBack(path, "the link " + spelled + " leads to it, and it is " + what +
                                      ", so the game leaves the link and the file alone", log, false);
        }
        const Check format = content == Content::Ours ? checkSchemaFormat(lock.fd(), header) : usable();

        Check check{Verdict::Bad, content == Content::NotSqlite ? "it is not a SQLite database"
                                                                 : "it is a SQLite database of another program",
                    false};
        std::optional<std::string> journalCopy;
        const Check withJournal =
            content == Content::Ours && format.verdict == Verdict::Usable ? checkedWithItsJournal(path) : usable();
        if (format.verdict != Verdict::Usable) {
            check = format;
        } else if (withJournal.verdict == Verdict::Bad) {
            check = withJournal;
        } else if (content == Content::Empty || content == Content::Ours) {
            if (content == Content::Ours) journalCopy = copyOfJournal(path);
            std::string openError;
            Db db = openDb(path, SQLITE_OPEN_READWRITE, openError);
            if (!db) {
                dropIfMade();
                return fallBack(path, openError, log, !missing);
            }
            // SQLite quietly opens a write-protected file read-only.
            if (sqlite3_db_readonly(db.get(), "main") == 1) {
                db.reset();
                lock = FileLock();
                return fallBack(path, "the file is read-only", log);
            }
            MemoryPrefs values;
            check = readStore(db.get(), path, values, log, content == Content::Ours);
            if (check.verdict == Verdict::Usable) {
                // After the checks, so nothing is written to a file that turns out not to be ours.
                const int rc = prepareForWriting(db.get(), check.fresh);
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
                OpenResult result;
                result.store = std::move(store);
                result.savesToDisk = true;
                if (!movedTo.empty()) {
                    result.notice = "The saved progress could not be used, so the game starts afresh; the old file "
                                    "was moved to " + movedTo + ".";
                }
                return result;
            }
            db.reset();
            if (check.verdict == Verdict::Unreachable) {
                dropIfMade();
                return fallBack(path, check.reason, log, !missing);
            }
        } else if (given) {
            return refuseForeign(path, content);
        }

        if (!movedTo.empty()) {
            lock = FileLock();
            OpenResult result =
                fallBack(path, "a fresh store could not be started (" + check.reason + ")", log, false);
            result.notice += " The old saved progress was moved to " + movedTo + ".";
            return result;
        }
        const MoveResult moved = moveAside(path, journalCopy, unfinishedMove);
        // The old file's lock goes with it; the next round locks the fresh one.
        lock = FileLock();
        if (!moved.moved) {
            return fallBack(path,
                            "it could not be used (" + check.reason + ") nor moved aside to " + moved.target + " (" +
                                errnoText(moved.error) + "), so it is left as it is",
                            log, false);
        }
        log.warn("The saved progress at " + path + " could not be used (" + check.reason + "), so it was moved to " +
                 moved.target + (moved.journalMoved ? " (its journal went with it)" : "") +
                 " and a fresh store was started in its place.");
        movedTo = moved.target;
    }
    return fallBack(path, "it kept changing while the game opened it", log, false);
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

void SqlitePrefs::commitTransaction() {
    if (!unsaved_.empty() && !suspended_) saveUnsaved();
}

void SqlitePrefs::suspend() {
    if (suspended_) return;
    if (!unsaved_.empty() && !inTransaction()) saveUnsaved();
    // The statements and then the connection go before the lock (see FileLock).
    begin_.reset();
    upsert_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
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
        if (!resumeFailing_ && !failing_ && noticeListener_) noticeListener_(kMemoryNotice);
        resumeFailing_ = true;
        return false;
    }
    // What is in memory is what the player has seen, and the only whole
    // picture: a file made afresh, or changed by another copy meanwhile, is
    // brought in line with it, never mixed with it.
    for (const std::string& key : values_.keys()) {
        if (!fresh->values_.hasKey(key) || fresh->values_.getInt(key) != values_.getInt(key)) unsaved_.emplace(key);
    }
    lock_ = std::move(fresh->lock_);
    db_ = std::move(fresh->db_);
    begin_ = std::move(fresh->begin_);
    upsert_ = std::move(fresh->upsert_);
    commit_ = std::move(fresh->commit_);
    rollback_ = std::move(fresh->rollback_);
    reopened.store.reset();
    suspended_ = false;
    const bool wasFailing = resumeFailing_;
    if (resumeFailing_) {
        resumeFailing_ = false;
        log_.info("The saved progress at " + path_ + " can be used again; what was kept in memory is saved now.");
    }
    if (!unsaved_.empty() && !inTransaction()) saveUnsaved();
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

// Writes every unsaved key in one transaction: after a failure the keys
// gather here, and the next change saves them all or none.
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
        if (noticeListener_) noticeListener_(kMemoryNotice);
        return;
    }
    if (commitListener_) {
        Committed committed;
        committed.reserve(unsaved_.size());
        for (const std::string& key : unsaved_) committed.emplace_back(key, values_.getInt(key));
        commitListener_(committed);
    }
    unsaved_.clear();
    if (failing_) {
        failing_ = false;
        log_.info("Saving progress to " + path_ + " works again; everything kept in memory is saved now.");
        if (noticeListener_) noticeListener_({});
    }
}

} // namespace engine
