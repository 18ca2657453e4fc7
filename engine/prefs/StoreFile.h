#pragma once

#include "engine/prefs/FileLock.h"
#include "engine/prefs/StoreCheck.h"

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// What the store's path names, looked at before SQLite is let near it: the
// real file behind it, what kind of file that is, what lies beside it, and
// its lock.
namespace engine::prefs {

// Files SQLite may keep beside a database. They belong to whichever file
// they sit next to, so a moved-aside store takes them along: a journal left
// behind would be played back into the fresh store.
inline constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-journal", "-wal", "-shm"};

// What a path names when it is not a regular file, for messages.
std::string kindOf(mode_t mode);

// The real file behind the path: every symlink followed, also a dangling
// last one (the store is then created where it points), and the folder made
// canonical, so every spelling of one store reaches the same name, and
// SQLite's journal is always found beside it.
std::string resolveLinks(const std::string& path);

// Up to the first 100 bytes, the database header, read without moving any
// file offset.
bool readHeader(int fd, std::string& header, int& error);

// Empty: a zero-length file, a valid empty database. Ours: our application
// id in the header. Unmarked: a database without any id, which may be ours
// from before the id was written. OtherSqlite: another program's id.
enum class Content { Empty, Ours, Unmarked, OtherSqlite, NotSqlite };

Content classify(const std::string& header);

// The version of the game's tables the header gives (PRAGMA user_version,
// bytes 60 to 63), 0 when the header is too short to hold one.
std::int32_t versionInHeader(const std::string& header);

// A schema format in the header (bytes 44 to 47) that no SQLite writes is
// damage, though SQLite takes it for a file out of reach.
Check checkSchemaFormat(int fd, const std::string& header);

bool existsNoFollow(const std::string& path);
// A journal or a WAL beside the store.
bool hasCompanion(const std::string& path);

// A name beside the store that SQLite would open as its journal, WAL or
// shared memory, holding anything but a regular file: a FIFO there holds
// SQLite's look for a hot journal for ever, and a link or a device is not
// the store's. Such a store is never opened.
struct OddCompanion {
    std::string path;
    mode_t mode = 0;
};

std::optional<OddCompanion> oddCompanion(const std::string& path);
std::string describeOdd(const OddCompanion& odd);

// The game never puts a store in WAL mode, so a WAL beside it is another
// database's, and SQLite would play that database's changes into the store.
std::string describeForeignWal(const std::string& path);

// Like mkdir -p, but private to the user, as the XDG rules ask of a data folder.
std::error_code makeFolders(const std::filesystem::path& folder);

// Writes bytes to a file that must not exist yet, and syncs it; a file not
// written whole is removed again.
bool writeNewFile(const std::string& path, const std::string& bytes);

// The store's file opened for writing (made, empty, when it was missing, so
// that it is locked before SQLite ever opens it) and locked, and what was
// found in it. Only a Found from Empty on holds the lock.
struct StoreFile {
    enum class Found {
        // It came or went between the look and the open: look again.
        Changed,
        // The open failed with error (made: while making it).
        OpenFailed,
        // The opened file could not be looked at (error).
        LookFailed,
        // Something other than a regular file took the name (mode).
        NotAFile,
        // The file has more than one name (links).
        HardLinked,
        // Another copy of the game holds the lock.
        InUse,
        // The lock could not be taken (error).
        LockFailed,
        // The header could not be read (error).
        ReadFailed,
        // A zero-length file: made in this round (made), or found so.
        Empty,
        // The game's own store, by its id or by its table.
        Ours,
        // A SQLite database of another program.
        OtherSqlite,
        NotSqlite,
    };

    Found found = Found::Changed;
    FileLock lock;
    // True when the file was missing and this open made it.
    bool made = false;
    int error = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    std::string header;

    // made: the file was missing when looked at, and is to be made.
    static StoreFile take(const std::string& path, bool made);
};

} // namespace engine::prefs
