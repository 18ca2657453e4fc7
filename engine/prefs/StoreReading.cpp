#include "engine/prefs/StoreReading.h"

#include "engine/core/SmallFile.h"
#include "engine/prefs/StoreDatabase.h"
#include "engine/prefs/StoreFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine::prefs {

namespace {

namespace fs = std::filesystem;

// Our stores are a few kilobytes; anything far bigger is not copied into a
// private folder to be looked at.
constexpr off_t kLargestCopied = 64 * 1024 * 1024;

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

} // namespace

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

} // namespace engine::prefs
