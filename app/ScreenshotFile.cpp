/*
 * Gives a screenshot its file in two steps: makeTemporary creates an empty hidden file for the
 * picture to be written into, and claim later gives that file its final name. Both go on to
 * another name while the one tried is taken, up to kMaxAttempts. The temporary must be on the
 * target folder's file system, since neither a link nor a rename crosses to another.
 */
#include "app/ScreenshotFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

std::string failure(const std::string& what, int e) { return what + ": " + std::strerror(e); }

} // namespace

std::string ScreenshotFile::stem(const std::tm& when) {
    char text[64];
    std::strftime(text, sizeof text, "multiplyjump-%Y%m%d-%H%M%S", &when);
    return text;
}

std::string ScreenshotFile::name(const std::string& stem, int attempt) {
    return attempt <= 1 ? stem + ".png" : stem + "-" + std::to_string(attempt) + ".png";
}

ScreenshotFile::Result ScreenshotFile::makeTemporary(const std::string& folder) {
    // Kept across calls, so a later picture starts from a fresh number; the process id keeps two
    // running games apart.
    static unsigned counter = 0;
    Result result;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // Made with O_EXCL, never opened if there; 0666 so the umask gives
        // the final file the same mode as any other file the user saves.
        const std::string path =
            folder + "/.multiplyjump-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            result.path = path;
            return result;
        }
        if (errno != EEXIST) {
            result.error = std::strerror(errno);
            return result;
        }
    }
    result.error = "no free temporary name";
    return result;
}

ScreenshotFile::Result ScreenshotFile::claim(const std::string& temporary, const std::string& folder,
                                             const std::string& stem, Way way) {
    Result result;
    for (int attempt = 1; attempt <= kMaxAttempts && result.error.empty(); ++attempt) {
        const std::string path = folder + "/" + name(stem, attempt);
        if (way == Way::Link) {
            // A link leaves the file with two names; the unlink at the end takes only the
            // temporary one away.
            if (::link(temporary.c_str(), path.c_str()) == 0) {
                result.path = path;
                break;
            }
            const int e = errno;
            if (e == EEXIST) continue;
            if (e == EPERM || e == EOPNOTSUPP || e == ENOSYS) {
                way = Way::Reserve;
                // The loop's own ++attempt cancels this: refused at attempt 3, it drops to 2 and
                // comes back as 3, now reserving, which stays the way for the rest of the call.
                --attempt; // the same name again, the other way
                continue;
            }
            result.error = failure("cannot save " + path, e);
            break;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int e = errno;
            if (e == EEXIST) continue;
            result.error = failure("cannot save " + path, e);
            break;
        }
        ::close(fd);
        // Onto the empty file made just now, which is ours: nothing is lost.
        if (std::rename(temporary.c_str(), path.c_str()) == 0) return {path, {}};
        // Setting the error also ends the loop; the reserved file is removed next so that no empty
        // screenshot stays behind.
        result.error = failure("cannot save " + path, errno);
        ::unlink(path.c_str());
    }
    // Both are empty only when every name tried was taken.
    if (result.path.empty() && result.error.empty())
        result.error = "cannot save " + folder + "/" + name(stem, 1) + ": every name up to -" +
                       std::to_string(kMaxAttempts) + " is taken";
    ::unlink(temporary.c_str());
    return result;
}

} // namespace app
