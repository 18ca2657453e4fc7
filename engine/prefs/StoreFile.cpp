/*
 * Looks at the store's path and the raw bytes behind it with plain system calls, so that what lies
 * there is known before SQLite opens it for writing. Links are resolved to one real name first;
 * StoreFile::take then opens and locks that name, reads the header through the locked descriptor
 * and classifies it. The functions around it judge the schema format, find files beside the store,
 * and make folders or new files. Failures travel back as errno values or result codes, and the
 * wording for the player is left to the caller.
 */
#include "engine/prefs/StoreFile.h"

#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreDatabase.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine::prefs {

namespace {

namespace fs = std::filesystem;

// The length is spelled out because the magic is 15 visible characters and a closing NUL; without
// it the view would end before the NUL.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdAt = 68;
constexpr std::size_t kSchemaFormatAt = 44;
constexpr std::size_t kUserVersionAt = 60;

// SQLite stores header numbers high byte first on every machine. The cast to unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the others: 00 00 01 02 gives 258. The caller
// makes sure that at + 4 bytes are there.
std::uint32_t bigEndianAt(const std::string& header, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(header[at + i]);
    return value;
}

} // namespace

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symlink";
    return "not a regular file";
}

std::string resolveLinks(const std::string& path) {
    fs::path current(path);
    // The limit ends a circle of links; current is then still a link. A missing target ends the
    // loop too, which leaves the name a dangling link points to.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        // A relative target counts from the link's own folder: /a/b pointing to c/d becomes
        // /a/c/d.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    // realpath is asked about the folder alone, because it fails on a last name that does not
    // exist yet.
    const fs::path folder = current.parent_path().empty() ? fs::path(".") : current.parent_path();
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return current.string();
    std::string resolved = real;
    std::free(real);
    // The root already ends in a slash, so a file x there becomes /x and not //x.
    if (resolved != "/") resolved += '/';
    return resolved + current.filename().string();
}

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
        // End of file is no error: a 40-byte file gives a 40-byte header, which classify then
        // calls NotSqlite.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    header.resize(got);
    return true;
}

Content classify(const std::string& header) {
    if (header.empty()) return Content::Empty;
    if (header.size() < kHeaderSize || header.compare(0, kSqliteMagic.size(), kSqliteMagic) != 0) {
        return Content::NotSqlite;
    }
    const std::uint32_t id = bigEndianAt(header, kApplicationIdAt);
    // An id of the game settles it; an id of 0 leaves the question open, and take answers it by
    // looking for the game's table.
    if (static_cast<std::int32_t>(id) == SqlitePrefs::kApplicationId) return Content::Ours;
    return id == 0 ? Content::Unmarked : Content::OtherSqlite;
}

std::int32_t versionInHeader(const std::string& header) {
    if (header.size() < kHeaderSize) return 0;
    return static_cast<std::int32_t>(bigEndianAt(header, kUserVersionAt));
}

// SQLite meets a schema format it does not know (bytes 44 to 47) with
// "unsupported file format" at every open, as if the file were out of reach,
// and a store left so is never saved again: a format no SQLite writes is
// damage. 0 is what SQLite writes before the first table, so it belongs only
// to a schema page that is an empty leaf.
Check checkSchemaFormat(int fd, const std::string& header) {
    if (header.size() < kHeaderSize) return usable();
    const std::uint32_t format = bigEndianAt(header, kSchemaFormatAt);
    if (format >= 1 && format <= 4) return usable();
    const Check damaged{Verdict::Bad,
                        "it is damaged: its header gives the schema format " + std::to_string(format) +
                            ", where SQLite knows only 1 to 4",
                        false};
    if (format != 0) return damaged;
    // The first page's b-tree header follows the 100-byte file header: byte 0 is the page type,
    // bytes 3 and 4 the number of cells. A table leaf with no cells has no tables in it.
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
bool writeNewFile(const std::string& path, const std::string& bytes) {
    // O_EXCL fails on any existing name, a dangling link included, so the unlink below can only
    // concern a file made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    // The bytes count as written only once fsync has succeeded too; a failed sync removes the file
    // like a short write.
    const bool whole = sent == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!whole) ::unlink(path.c_str());
    return whole;
}

bool existsNoFollow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::optional<OddCompanion> oddCompanion(const std::string& path) {
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::string companion = path + std::string(suffix);
        struct stat info {};
        // A companion that is missing or a regular file passes. lstat makes a link count as odd
        // whatever it points to.
        if (::lstat(companion.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return OddCompanion{companion, info.st_mode};
        }
    }
    return std::nullopt;
}

std::string describeOdd(const OddCompanion& odd) {
    return odd.path + " is " + kindOf(odd.mode) + ", not a file, and SQLite would open it beside the store";
}

std::string describeForeignWal(const std::string& path) {
    return path + "-wal is beside the store, but the game never writes one: it is another database's, and SQLite "
                  "would play its changes into the saved progress";
}

std::error_code makeFolders(const fs::path& folder) {
    fs::path sofar;
    for (const fs::path& part : folder) {
        sofar /= part;
        // Each prefix is made in turn, for /a/b first /, then /a, then /a/b. EEXIST also comes
        // back when a plain file has the name, which is why the finished path is checked to be a
        // folder below.
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    }
    std::error_code error;
    if (!fs::is_directory(folder, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
    return error;
}
bool hasCompanion(const std::string& path) {
    return existsNoFollow(path + "-journal") || existsNoFollow(path + "-wal");
}


// Opens, locks and reads in that order, and each early return leaves the lock behind in the local
// variable. The result's header is filled only once the file is known to be regular, singly named
// and locked.
StoreFile StoreFile::take(const std::string& path, bool made) {
    StoreFile file;
    file.made = made;
    // O_NOFOLLOW refuses a link that took the name after it was resolved, and O_NONBLOCK keeps a
    // FIFO there from holding up the open. O_EXCL makes sure that a file reported as made is
    // really new.
    const int fd = made ? ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)
                        : ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        // These errors mean the name changed since the look: EEXIST when it appeared before it
        // could be made, ENOENT when it vanished, ELOOP when a link took its place.
        const bool changed = file.error == EEXIST || file.error == ENOENT || file.error == ELOOP;
        file.found = changed ? Found::Changed : Found::OpenFailed;
        return file;
    }
    // Whatever is found short of Empty, the lock goes with this one when it returns.
    FileLock lock(fd);
    // Asked of the descriptor, not the path, so the answer is about the very file that is locked
    // and read.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        file.error = errno;
        file.found = Found::LookFailed;
        return file;
    }
    if (!S_ISREG(opened.st_mode)) {
        file.mode = opened.st_mode;
        file.found = Found::NotAFile;
        return file;
    }
    // SQLite names its journal after the path it opened, so a journal left under one name is not
    // found through another.
    if (opened.st_nlink > 1) {
        file.links = opened.st_nlink;
        file.found = Found::HardLinked;
        return file;
    }
    if (lock.state() == FileLock::State::HeldByAnother) {
        file.found = Found::InUse;
        return file;
    }
    if (lock.state() == FileLock::State::Failed) {
        file.error = lock.error();
        file.found = Found::LockFailed;
        return file;
    }
    if (!readHeader(lock.fd(), file.header, file.error)) {
        file.found = Found::ReadFailed;
        return file;
    }
    Content content = classify(file.header);
    // From here on Unmarked is settled one way or the other; its case below only completes the
    // switch.
    if (content == Content::Unmarked) content = holdsOurTable(path) ? Content::Ours : Content::OtherSqlite;
    switch (content) {
    case Content::Empty:
        file.found = Found::Empty;
        break;
    case Content::Ours:
        file.found = Found::Ours;
        break;
    case Content::Unmarked:
    case Content::OtherSqlite:
        file.found = Found::OtherSqlite;
        break;
    case Content::NotSqlite:
        file.found = Found::NotSqlite;
        break;
    }
    file.lock = std::move(lock);
    return file;
}

} // namespace engine::prefs
