#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/FileLock.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The saved progress: one SQLite file, one row per key, every value also
// held in memory. Reads never touch the disk; each setInt is committed
// before it returns. The store keeps a reference to the log, which must
// outlive it.
class SqlitePrefs final : public PrefsStore {
public:
    struct OpenResult {
        // Null when the open was refused; then refusal says why.
        std::unique_ptr<PrefsStore> store;
        std::string refusal;
        // False when the file can't be written and the store lives in memory.
        bool savesToDisk = false;
    };

    struct ReadOnlyResult {
        std::unique_ptr<MemoryPrefs> values;
        std::string refusal;
    };

    // Opens or creates the store at path for the game. Refuses only when
    // another copy of the game holds it; any other trouble is logged once and
    // answered with a store the game can still play on.
    static OpenResult open(const std::string& path, Log& log);

    // A snapshot of the stored values for tools that only look: no lock, no
    // writes, nothing moved. A missing file reads as an empty store.
    static ReadOnlyResult openReadOnly(const std::string& path, Log& log);

    // Where the game keeps its store for this user, or empty when the system
    // offers no place (then open("") plays from memory).
    static std::string defaultPath(Log& log);

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;

    // Keys whose latest value is only in memory because writing it failed.
    std::size_t unsavedCount() const { return unsaved_.size(); }

private:
    using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

    SqlitePrefs(std::string path, Log& log, FileLock lock, Db db, MemoryPrefs values);

    // False when SQLite won't compile the statements setInt runs.
    bool prepare();
    void saveUnsaved();

    std::string path_;
    Log& log_;
    FileLock lock_;
    Db db_;
    Statement begin_;
    Statement upsert_;
    Statement commit_;
    Statement rollback_;
    MemoryPrefs values_;
    std::set<std::string, std::less<>> unsaved_;
    bool failing_ = false;
};

} // namespace engine
