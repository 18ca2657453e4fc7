/*
 * Saves a CSV and a picture as a pair. save() writes both to temporaries, looks for a number free
 * for both names, then claims the names in turn, the CSV first. claim() closes and clears the
 * temporary it is given whether it succeeds or not, so on failure only one not yet claimed is left
 * to discard.
 */
#include "app/export/ReportFiles.h"

#include "app/screenshots/ScreenshotFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

constexpr const char* kCsv = ".csv";
constexpr const char* kPng = ".png";

// One of the two files, written and waiting for its name.
struct Written {
    ScreenshotFile::Temporary temporary;
    struct stat identity {};
};

// Empty with the file still open in `into`, or an error with nothing left to discard. The identity
// is read here because claim() closes the descriptor and removeOurs() needs it afterwards.
std::string write(const std::string& folder, std::string_view bytes, Written& into) {
    into.temporary = ScreenshotFile::makeTemporary(folder);
    if (into.temporary.fd < 0) return "cannot write in " + folder + ": " + into.temporary.error;
    std::string error = engine::PngFile::writeAll(into.temporary.fd, bytes);
    if (error.empty() && ::fstat(into.temporary.fd, &into.identity) != 0) error = engine::PngFile::reason(errno);
    if (!error.empty()) ScreenshotFile::discard(into.temporary);
    return error.empty() ? error : "cannot save the report in " + folder + ": " + error;
}

// Only ENOENT means free: a symlink to nothing counts as taken, and so does a path that can't be
// examined.
bool taken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The first number with both names free, as far as can be seen now.
int firstFreeForBoth(const std::string& folder, const std::string& stem) {
    // With the day's plain .csv and the -2 .png already there, 1 and 2 are both passed over and
    // the answer is 3.
    int number = 1;
    while (number <= ScreenshotFile::kMaxAttempts && (taken(folder + "/" + ScreenshotFile::name(stem, number, kCsv)) ||
                                                      taken(folder + "/" + ScreenshotFile::name(stem, number, kPng))))
        ++number;
    // One past kMaxAttempts when none is free; claim() then tries no name and answers that all are
    // taken.
    return number;
}

// Removes the file at the path if it is still the one written.
void removeOurs(const std::string& path, const struct stat& identity) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == identity.st_dev &&
        info.st_ino == identity.st_ino)
        ::unlink(path.c_str());
}

} // namespace

std::string ReportFiles::stem(const std::tm& day) {
    char text[64];
    std::strftime(text, sizeof text, "multiplyjump-report-%Y%m%d", &day);
    return text;
}

ReportFiles::Saved ReportFiles::save(const std::string& folder, std::time_t now, std::string_view csv,
                                     std::string_view png, const Hook& hook) {
    Saved saved;
    // Both on the disk before either takes a name, so a full disk leaves no
    // half report behind.
    Written table, picture;
    saved.error = write(folder, csv, table);
    if (!saved.error.empty()) return saved;
    saved.error = write(folder, png, picture);
    if (!saved.error.empty()) {
        ScreenshotFile::discard(table.temporary);
        return saved;
    }
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = stem(local);
    const int number = firstFreeForBoth(folder, name);
    if (hook) hook(number);
    const auto first = ScreenshotFile::claim(table.temporary, folder, ScreenshotFile::Names{name, kCsv, number});
    if (first.path.empty()) {
        ScreenshotFile::discard(picture.temporary);
        saved.error = first.error;
        return saved;
    }
    // Starts from the number the CSV really got: if it was pushed from 1 to 2, the picture begins
    // at 2 as well.
    const auto second =
        ScreenshotFile::claim(picture.temporary, folder, ScreenshotFile::Names{name, kPng, first.attempt});
    if (second.path.empty()) {
        removeOurs(first.path, table.identity);
        saved.error = second.error;
        return saved;
    }
    saved.csvPath = first.path;
    saved.pngPath = second.path;
    return saved;
}

} // namespace app
