#include "engine/prefs/StoreDatabase.h"

#include "engine/prefs/PrintedKey.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreRecord.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

namespace engine::prefs {

namespace {

// SQLite keeps room in a path for the longest name it puts beside the file, "-journal".
constexpr std::size_t kLongestSuffix = 8;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// How long a write waits for a reader such as the value-printing tool.
constexpr int kBusyTimeoutMs = 2000;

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

} // namespace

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

int runOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

// A row in the schema that SQLite makes nothing of gives no columns, and a
// view of that name no key.
TableFound findTable(sqlite3* db, std::string_view table, std::span<const Column> columns, int& rc) {
    const Statement found = prepareStatement(
        db,
        "SELECT (SELECT count(*) FROM sqlite_schema WHERE lower(CAST(name AS TEXT)) = ?1"
        " OR lower(CAST(tbl_name AS TEXT)) = ?1), (SELECT count(*) FROM pragma_table_info(?1))",
        rc);
    if (!found) return TableFound::Failed;
    sqlite3_bind_text(found.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    rc = sqlite3_step(found.get());
    if (rc != SQLITE_ROW) return TableFound::Failed;
    const bool named = sqlite3_column_int64(found.get(), 0) > 0;
    const bool known = sqlite3_column_int64(found.get(), 1) > 0;
    if (!named && !known) return TableFound::Absent;
    if (!known) return TableFound::Other;
    const Statement shape = prepareStatement(
        db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid", rc);
    if (!shape) return TableFound::Failed;
    sqlite3_bind_text(shape.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    std::size_t seen = 0;
    while ((rc = sqlite3_step(shape.get())) == SQLITE_ROW) {
        if (seen == columns.size()) return TableFound::Other;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(shape.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(shape.get(), 1));
        const Column& want = columns[seen++];
        if (name == nullptr || type == nullptr || want.name != name || want.type != type ||
            sqlite3_column_int(shape.get(), 2) != 1 || sqlite3_column_int(shape.get(), 3) != want.primaryKey) {
            return TableFound::Other;
        }
    }
    if (rc != SQLITE_DONE) return TableFound::Failed;
    return seen == columns.size() ? TableFound::Ours : TableFound::Other;
}

namespace {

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
    const Statement objects = prepareStatement(db, "SELECT count(*) FROM sqlite_schema", rc);
    if (!objects) return failure(db, rc);
    rc = sqlite3_step(objects.get());
    if (rc != SQLITE_ROW) return failure(db, rc);
    const bool noObjects = sqlite3_column_int64(objects.get(), 0) == 0;
    constexpr std::array<Column, 2> kPrefsColumns{{{"key", "TEXT", 1}, {"value", "INTEGER", 0}}};
    switch (findTable(db, "prefs", kPrefsColumns, rc)) {
    case TableFound::Failed:
        return failure(db, rc);
    case TableFound::Ours:
        return usable();
    case TableFound::Absent:
        if (noObjects || oursById) return usable(true);
        break;
    case TableFound::Other:
        break;
    }
    return {Verdict::Bad,
            oursById ? "it is damaged: its prefs table is not the one the game makes"
                     : "it is a SQLite database without the game's prefs table",
            false};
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

std::int32_t applicationIdOf(sqlite3* db) {
    int rc;
    const Statement query = prepareStatement(db, "PRAGMA application_id", rc);
    if (!query || sqlite3_step(query.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(query.get(), 0);
}

int userVersionOf(sqlite3* db, std::int32_t& version) {
    int rc;
    const Statement query = prepareStatement(db, "PRAGMA user_version", rc);
    if (!query) return rc;
    rc = sqlite3_step(query.get());
    if (rc == SQLITE_ROW) version = sqlite3_column_int(query.get(), 0);
    return rc;
}

// A store newer than the program is the newer game's to judge, never called
// damaged here: what of it reads as this program knows it is played, and
// what does not is left out without a word.
Check readNewer(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log, bool oursById,
                std::int32_t version) {
    const Check shape = checkShape(db, oursById);
    if (shape.verdict == Verdict::Usable && !shape.fresh) loadRows(db, path, values, log);
    loadRecord(db, path, values, log);
    Check check = usable();
    check.version = version;
    return check;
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

} // namespace

Check readStore(sqlite3* db, const std::string& path, MemoryPrefs& values, Log& log, bool oursById) {
    Check check = checkIntegrity(db);
    if (check.verdict != Verdict::Usable) return check;
    std::int32_t version = 0;
    if (const int rc = userVersionOf(db, version); rc != SQLITE_ROW) return failure(db, rc);
    if (version > kRecordVersion) return readNewer(db, path, values, log, oursById, version);
    if (version < 0) {
        return {Verdict::Bad,
                "it is damaged: its header gives its tables the version " + std::to_string(version) +
                    ", which no game writes",
                false};
    }
    check = checkShape(db, oursById);
    if (check.verdict != Verdict::Usable) return check;
    const Check record = checkRecordShape(db, version);
    if (record.verdict != Verdict::Usable) return record;
    if (!check.fresh) {
        const Check keys = loadRows(db, path, values, log);
        if (keys.verdict != Verdict::Usable) return keys;
    }
    if (!record.fresh) {
        const Check rows = loadRecord(db, path, values, log);
        if (rows.verdict != Verdict::Usable) return rows;
    }
    check.version = version;
    return check;
}

bool holdsOurTable(const std::string& path) {
    std::string error;
    const Db db = openDb(uriFor(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (!db) return false;
    const Check shape = checkShape(db.get(), false);
    if (shape.verdict != Verdict::Usable || shape.fresh) return false;
    // Without the mark, the record's table names holding anything else say
    // the file is another program's that happens to have a prefs table.
    return checkRecordShape(db.get(), 0).verdict == Verdict::Usable;
}

int prepareForWriting(sqlite3* db, bool fresh, std::int32_t version) {
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    const bool marked = !fresh && applicationIdOf(db) == SqlitePrefs::kApplicationId;
    if (marked && version == kRecordVersion) return rc;
    std::string steps = "BEGIN IMMEDIATE; ";
    if (!marked) {
        steps += "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) + "; " + kCreateTable + "; ";
    }
    if (version < kRecordVersion) {
        steps += std::string(kCreateRecordTables) + "PRAGMA user_version=" + std::to_string(kRecordVersion) + "; ";
    }
    rc = sqlite3_exec(db, (steps + "COMMIT").c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace engine::prefs
