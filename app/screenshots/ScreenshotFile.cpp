#include "app/screenshots/ScreenshotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

constexpr const char* kSwapped = "another program replaced the file while it was being saved";

std::string failure(const std::string& what, int e) { return what + ": " + engine::PngFile::reason(e); }

} // namespace

std::string ScreenshotFile::stem(const std::tm& when) {
    char text[64];
    std::strftime(text, sizeof text, "multiplyjump-%Y%m%d-%H%M%S", &when);
    return text;
}

std::string ScreenshotFile::name(const std::string& stem, int attempt, std::string_view suffix) {
    std::string name = attempt <= 1 ? stem : stem + "-" + std::to_string(attempt);
    return name.append(suffix);
}

ScreenshotFile::Temporary ScreenshotFile::makeTemporary(const std::string& folder, bool unnamed) {
    static unsigned counter = 0;
    Temporary result;
    // 0666 so the umask gives the final file the same mode as any other
    // file the user saves.
    if (unnamed) {
        result.fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (result.fd >= 0) return result;
        // Only a kernel or file system without them falls back to a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            result.error = engine::PngFile::reason(errno);
            return result;
        }
    }
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // Never opened if there, never through a link.
        const std::string path =
            folder + "/.multiplyjump-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
        result.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (result.fd >= 0) {
            result.path = path;
            return result;
        }
        if (errno != EEXIST) {
            result.error = engine::PngFile::reason(errno);
            return result;
        }
    }
    result.error = "no free temporary name";
    return result;
}

void ScreenshotFile::discard(Temporary& temporary) {
    if (!temporary.path.empty()) ::unlink(temporary.path.c_str());
    if (temporary.fd >= 0) ::close(temporary.fd);
    temporary.fd = -1;
    temporary.path.clear();
}

namespace {

// Gives the file the name, unless it is taken: 0, or the errno.
int place(const ScreenshotFile::Temporary& temporary, const std::string& path, ScreenshotFile::Way& way) {
    using Way = ScreenshotFile::Way;
    if (way == Way::Link) {
        const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        const int e = errno;
        if (e != ENOENT || ::access(self.c_str(), F_OK) == 0) return e;
        if (temporary.path.empty()) return EOPNOTSUPP; // no /proc, and no name to link from
        way = Way::LinkByName;
    }
    if (way == Way::LinkByName) return ::link(temporary.path.c_str(), path.c_str()) == 0 ? 0 : errno;
    if (temporary.path.empty()) return EOPNOTSUPP;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    // Onto the empty file made just now, which is ours: nothing is lost.
    if (std::rename(temporary.path.c_str(), path.c_str()) == 0) return 0;
    const int e = errno;
    ::unlink(path.c_str());
    return e;
}

} // namespace

ScreenshotFile::Result ScreenshotFile::claim(Temporary& temporary, const std::string& folder,
                                             const std::string& stem, Way way, const engine::PngFile::Hook& hook) {
    return claim(temporary, folder, Names{stem}, way, hook);
}

ScreenshotFile::Result ScreenshotFile::claim(Temporary& temporary, const std::string& folder, const Names& names,
                                             Way way, const engine::PngFile::Hook& hook) {
    Result result;
    for (int attempt = std::max(names.first, 1); attempt <= kMaxAttempts; ++attempt) {
        const std::string path = folder + "/" + name(names.stem, attempt, names.suffix);
        const int e = place(temporary, path, way);
        if (e == 0) {
            result.path = path;
            result.attempt = attempt;
            break;
        }
        if (e == EEXIST) continue;
        if ((e == EPERM || e == EOPNOTSUPP || e == ENOSYS) && way != Way::Reserve && !temporary.path.empty()) {
            way = Way::Reserve;
            --attempt; // the same name again, the other way
            continue;
        }
        result.error = failure("cannot save " + path, e);
        // A hidden file whose name was taken away can be named no more.
        if (struct stat info {}; e == ENOENT && !temporary.path.empty() && ::fstat(temporary.fd, &info) == 0 &&
                                 info.st_nlink == 0)
            result.error = kSwapped;
        break;
    }
    if (result.path.empty() && result.error.empty())
        result.error = "cannot save " + folder + "/" + name(names.stem, 1, names.suffix) + ": every name up to -" +
                       std::to_string(kMaxAttempts) + " is taken";
    // A rename took the hidden name along with the file.
    const bool renamed = !result.path.empty() && way == Way::Reserve;
    if (!result.path.empty()) {
        if (hook) hook(engine::PngFile::Step::Placed, result.path);
        if (!engine::PngFile::isSameFile(result.path, temporary.fd)) {
            // Whatever has the name now is not the picture written.
            ::unlink(result.path.c_str());
            result = {{}, kSwapped};
        }
    }
    if (!temporary.path.empty() && !renamed) ::unlink(temporary.path.c_str());
    temporary.path.clear();
    if (::close(temporary.fd) != 0 && !result.path.empty()) {
        ::unlink(result.path.c_str());
        result = {{}, engine::PngFile::reason(errno)};
    }
    temporary.fd = -1;
    return result;
}

} // namespace app
