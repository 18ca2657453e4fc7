/*
 * Turns a surface into PNG bytes in memory and puts bytes on disk with each system call checked.
 * encode() gives SDL_image a stream whose callbacks fill a vector; replace() takes finished bytes
 * through a temporary file, writeAll() and a rename. Failures come back as text, and an empty
 * string means success. Encoding is serialised by a mutex, while file writing relies on unique
 * temporary names instead.
 */
#include "engine/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {

// SDL_image counts its PNG users without a lock, so one PNG is encoded at a
// time, whichever thread encodes it.
std::mutex pngEncoding;

// An SDL_RWops that grows a byte vector: the encoder's output, to be written
// by us. data1 is the vector, data2 the position.
PngFile::Bytes& bytesOf(SDL_RWops* rw) { return *static_cast<PngFile::Bytes*>(rw->hidden.unknown.data1); }
std::size_t& positionOf(SDL_RWops* rw) { return *static_cast<std::size_t*>(rw->hidden.unknown.data2); }

Sint64 SDLCALL memorySize(SDL_RWops* rw) { return Sint64(bytesOf(rw).size()); }

// The position may go past the end; the next write then fills the gap with zeros. With 10 bytes
// held, a seek to 14 and a write of 4 give 18 bytes, of which 10 to 13 are zero.
Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(positionOf(rw)) : memorySize(rw);
    if (base + offset < 0) return SDL_SetError("seek before the start");
    positionOf(rw) = std::size_t(base + offset);
    return base + offset;
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites from the position onwards and grows the vector only for what reaches past its end.
// Lack of memory is answered as nothing written, because an exception must not unwind through the
// C encoder calling this.
size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    PngFile::Bytes& bytes = bytesOf(rw);
    std::size_t& at = positionOf(rw);
    const std::size_t n = size * count;
    try {
        if (bytes.size() < at + n) bytes.resize(at + n);
    } catch (const std::bad_alloc&) {
        SDL_OutOfMemory();
        return 0;
    }
    std::copy_n(static_cast<const unsigned char*>(data), n, bytes.begin() + std::ptrdiff_t(at));
    at += n;
    return count;
}

// Nothing to release: the vector and the position are locals of encode().
int SDLCALL memoryClose(SDL_RWops*) { return 0; }

std::string sdlError() {
    std::string error = SDL_GetError();
    return error.empty() ? "unknown error" : error;
}

} // namespace

PngFile::Bytes PngFile::encode(SDL_Surface* surface, std::string& error) {
    Bytes bytes;
    std::size_t position = 0;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = sdlError();
        return {};
    }
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->hidden.unknown.data2 = &position;
    int status;
    {
        std::lock_guard lock(pngEncoding);
        // The 0 leaves the stream open, so it is freed exactly once, below.
        status = IMG_SavePNG_RW(surface, rw, 0);
        if (status != 0) error = sdlError();
    }
    SDL_FreeRW(rw);
    if (status != 0) return {};
    // A success that produced no bytes counts as a failure too.
    if (bytes.empty()) error = "the picture could not be encoded";
    return bytes;
}

std::string PngFile::reason(int error) {
    switch (error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file is larger than this system allows";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return "permission denied";
    case EIO: return "the disk could not be written (input/output error)";
    default: return std::strerror(error);
    }
}

std::string PngFile::writeAll(int fd, const Bytes& bytes) {
    return writeAll(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A write may take only part of the bytes: if 600 of 1000 are taken, the view shrinks to the last
// 400 and the loop goes on. Empty input still reaches the fsync.
std::string PngFile::writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return reason(errno);
        if (n == 0) return reason(ENOSPC); // a file system that takes nothing more
        bytes.remove_prefix(std::size_t(n));
    }
    // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, so it is not
    // a failed write.
    if (::fsync(fd) != 0 && errno != EINVAL) return reason(errno);
    return {};
}

bool PngFile::isSameFile(const std::string& path, int fd) {
    struct stat named {}, open {};
    if (::lstat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return false;
    // Inode numbers are unique only within one file system, so the device has to match as well.
    return S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::string PngFile::replace(const std::string& path, const Bytes& bytes, const Hook& hook) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    // Written from the drawing thread and from writing threads alike.
    static std::atomic<unsigned> counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
        // For "shots/a.png", process 42 and counter 7 this is "shots/.a.png.42-7.part". It must be
        // in the target's own folder, since rename cannot cross file systems.
        temporary = folder + "/." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(++counter) + ".part";
        // Never opened if there, never through a link; 0666 for the umask to decide.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt.
        if (fd < 0 && errno != EEXIST) return reason(errno);
    }
    if (fd < 0) return "no free temporary name beside it";
    if (hook) hook(Step::Opened, temporary);
    std::string error = writeAll(fd, bytes);
    struct stat written {};
    // Noted while the descriptor is open; a rename keeps the inode, so the check at the end can
    // recognise this file.
    if (error.empty() && ::fstat(fd, &written) != 0) error = reason(errno);
    // Closing can report a late write error. It happens after a failure too, but the first reason
    // is the one kept.
    if (::close(fd) != 0 && error.empty()) error = reason(errno);
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    if (hook) hook(Step::Written, temporary);
    // Replaces the old picture in one step; until here it has not been touched.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = reason(errno);
        ::unlink(temporary.c_str());
        return error;
    }
    if (hook) hook(Step::Placed, path);
    struct stat placed {};
    if (::lstat(path.c_str(), &placed) != 0 || !S_ISREG(placed.st_mode) || placed.st_dev != written.st_dev ||
        placed.st_ino != written.st_ino) {
        // Whatever is there now is not the picture we wrote.
        ::unlink(path.c_str());
        return "another program replaced the file while it was being written";
    }
    return {};
}

} // namespace engine
