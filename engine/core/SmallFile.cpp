/*
 * Reads a file whole through one descriptor: type and size are asked of the opened file, not of
 * its path, so the checks hold for the very file that is then read.
 */
#include "engine/core/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace engine {

std::optional<std::string> readSmallFile(const std::string& path, off_t largest, int& error) {
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (info.st_size > largest) {
        error = EFBIG;
    } else {
        std::string data(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        // A read may give fewer bytes than asked, so each one continues where the last ended, and
        // never past the size measured above.
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            // Zero means the file shrank meanwhile: 100 bytes expected and 60 read returns 60,
            // without an error.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
        if (error == 0) bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

} // namespace engine
