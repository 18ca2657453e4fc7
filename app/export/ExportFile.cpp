#include "app/export/ExportFile.h"

#include "engine/sdl/PngFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace app {

namespace {

using engine::PngFile;

// What SQLite keeps beside a database, as engine/prefs/StoreFile.h lists
// them; any of them written over would be read back into the store.
constexpr std::array<std::string_view, 4> kStoreNames{"", "-journal", "-wal", "-shm"};

struct Parts {
    std::string folder; // as the user wrote it, "." for none
    std::string name;   // the last part
};

Parts split(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return {".", target};
    std::string folder = target.substr(0, slash);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return {folder.empty() ? "/" : folder, target.substr(slash + 1)};
}

// The folder made canonical and the last part kept as it is, so that every
// spelling of a name, through any linked folder, reads the same.
std::optional<std::string> canonicalName(const std::string& path) {
    const Parts parts = split(path);
    char* real = ::realpath(parts.folder.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string name = real;
    std::free(real);
    if (name != "/") name += '/';
    return name + parts.name;
}

// Where a store that is a symlink really is: SQLite keeps its journal there.
std::string followLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) break;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISLNK(mode)) return "is a symlink";
    if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

// The store or a file beside it, by name or by being the same file; `found`
// is the target's own lstat when it exists.
std::string storeRefusal(const std::string& target, const struct stat* found, const std::string& storePath) {
    if (storePath.empty()) return {};
    const std::optional<std::string> named = canonicalName(target);
    for (const std::string& store : {storePath, followLinks(storePath)}) {
        for (const std::string_view suffix : kStoreNames) {
            const std::string guarded = store + std::string(suffix);
            bool same = named && canonicalName(guarded) == named;
            struct stat info {};
            if (!same && found && ::stat(guarded.c_str(), &info) == 0)
                same = info.st_dev == found->st_dev && info.st_ino == found->st_ino;
            if (!same) continue;
            if (suffix.empty()) return target + " is the game's progress store";
            return target + " is the " + std::string(suffix) + " file of the game's progress store";
        }
        // A damaged store the game moved aside (and its companions) is the
        // family's old progress, kept for them to rescue.
        const std::optional<std::string> aside = canonicalName(store + ".bad-");
        if (named && aside && named->rfind(*aside, 0) == 0)
            return target + " is saved progress the game moved aside";
    }
    return {};
}

} // namespace

std::string ExportFile::refusal(const std::string& target, bool force, const std::string& storePath) {
    if (target.empty()) return "the path to write to is empty";
    const Parts parts = split(target);
    struct stat info {};
    if (parts.name.empty() || parts.name == "." || parts.name == "..") {
        const bool folder = ::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        return target + (folder ? " is a folder" : " does not name a file");
    }
    if (::stat(parts.folder.c_str(), &info) != 0) {
        if (errno == ENOENT) return "the folder " + parts.folder + " does not exist";
        if (errno == ENOTDIR) return parts.folder + " is not a folder";
        return "cannot reach the folder " + parts.folder + ": " + PngFile::reason(errno);
    }
    if (!S_ISDIR(info.st_mode)) return parts.folder + " is not a folder";
    const bool exists = ::lstat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return "cannot look at " + target + ": " + PngFile::reason(errno);
    if (exists && !S_ISREG(info.st_mode)) return target + " " + kindOf(info.st_mode);
    if (std::string store = storeRefusal(target, exists ? &info : nullptr, storePath); !store.empty()) return store;
    if (exists && !force) return target + " exists; add --force to replace it";
    return {};
}

namespace {

// The file being written, under its hidden name in the target's folder; gone
// with this object unless it was given the target's name.
class Temporary {
public:
    explicit Temporary(int folder) : folder_(folder) {
        static std::atomic<unsigned> counter = 0;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            name_ = ".multiplyjump-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
            // Never opened if there, never through a link; 0666 for the umask to decide.
            fd_ = ::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ >= 0) return;
            if (errno != EEXIST) break;
        }
        error_ = errno == EEXIST ? "no free temporary name" : PngFile::reason(errno);
        name_.clear();
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // The bytes on the disk and the file closed, its identity kept in `written`.
    std::string fill(std::string_view bytes) {
        std::string error = PngFile::writeAll(fd_, bytes);
        if (error.empty() && ::fstat(fd_, &written) != 0) error = PngFile::reason(errno);
        if (::close(fd_) != 0 && error.empty()) error = PngFile::reason(errno);
        fd_ = -1;
        return error;
    }
    // The hidden name went with a rename.
    void renamed() { name_.clear(); }

    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }
    struct stat written {};

private:
    int folder_;
    int fd_ = -1;
    std::string name_;
    std::string error_;
};

using Way = ExportFile::Way;

// Gives the temporary file the target's name without replacing anything: 0,
// or the errno (EEXIST when the name is taken).
int placeNew(int folder, Temporary& temporary, const std::string& name, Way way) {
    const char* from = temporary.name().c_str();
    if (way == Way::NoReplaceRename) {
        if (::renameat2(folder, from, folder, name.c_str(), RENAME_NOREPLACE) == 0) {
            temporary.renamed();
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        way = Way::Link;
    }
    if (way == Way::Link) {
        // The temporary name goes with the object.
        if (::linkat(folder, from, folder, name.c_str(), 0) == 0) return 0;
        // EPERM: a file system without hard links, such as FAT.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    }
    const int reserved = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (reserved < 0) return errno;
    ::close(reserved);
    // Onto the empty file made just now, which is ours: nothing is lost.
    if (::renameat(folder, from, folder, name.c_str()) == 0) {
        temporary.renamed();
        return 0;
    }
    const int e = errno;
    ::unlinkat(folder, name.c_str(), 0);
    return e;
}

// The folder the path names now is the one open as `folder`.
bool stillTheFolder(int folder, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(folder, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::string writeInFolder(int folder, const std::string& target, std::string_view bytes, bool force,
                          const std::string& storePath, Way way, const ExportFile::Hook& hook) {
    const Parts parts = split(target);
    Temporary temporary(folder);
    if (temporary.name().empty()) return "cannot write in " + parts.folder + ": " + temporary.error();
    if (std::string error = temporary.fill(bytes); !error.empty()) return "cannot save " + target + ": " + error;
    if (hook) hook(ExportFile::Step::Written);
    // Another program may have put something there while the file was written.
    if (std::string refused = ExportFile::refusal(target, force, storePath); !refused.empty()) return refused;
    if (!stillTheFolder(folder, parts.folder))
        return "the folder " + parts.folder + " was replaced while " + target + " was being saved";
    if (hook) hook(ExportFile::Step::Checked);
    int e = 0;
    if (force) {
        e = ::renameat(folder, temporary.name().c_str(), folder, parts.name.c_str()) == 0 ? 0 : errno;
        if (e == 0) temporary.renamed();
    } else {
        e = placeNew(folder, temporary, parts.name, way);
    }
    if (e == EEXIST) return target + " exists; add --force to replace it";
    if (e != 0) return "cannot save " + target + ": " + PngFile::reason(e);
    struct stat placed {};
    if (::fstatat(folder, parts.name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 ||
        placed.st_dev != temporary.written.st_dev || placed.st_ino != temporary.written.st_ino)
        return "another program replaced " + target + " while it was being saved";
    if (::fsync(folder) != 0 && errno != EINVAL)
        return target + " was saved, but its folder could not be synced: " + PngFile::reason(errno);
    return {};
}

} // namespace

std::string ExportFile::write(const std::string& target, std::string_view bytes, bool force,
                              const std::string& storePath, Way way, const Hook& hook) {
    if (std::string refused = refusal(target, force, storePath); !refused.empty()) return refused;
    const std::string folderPath = split(target).folder;
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return "cannot write in " + folderPath + ": " + PngFile::reason(errno);
    std::string error = writeInFolder(folder, target, bytes, force, storePath, way, hook);
    ::close(folder);
    return error;
}

} // namespace app
