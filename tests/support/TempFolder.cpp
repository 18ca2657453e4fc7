/*
 * Makes a uniquely named folder and deletes its tree on destruction. makeRemovable walks the tree
 * for both the destructor and restorePermissions, opening up each folder before listing it.
 */
#include "tests/support/TempFolder.h"

#include <dirent.h>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

namespace testsupport {

namespace {

// remove_all can't empty a folder it may not enter when not root, so the
// permissions come back first.
void makeRemovable(const std::string& path) {
    struct stat info {};
    // lstat doesn't follow links, so a link to a folder elsewhere is passed over and its target
    // keeps its mode.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    ::chmod(path.c_str(), 0700);
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") makeRemovable(path + "/" + name);
    }
    ::closedir(dir);
}

} // namespace

TempFolder::TempFolder(std::string_view name, const std::filesystem::path& in) {
    // mkdtemp writes the final name over the six X's in place, so path_ is set after the call.
    std::string pattern = (in / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    makeRemovable(path_);
    // With an error_code, remove_all reports a file system failure here instead of throwing from
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempFolder::openToEveryone() const { ::chmod(path_.c_str(), 0777); }

void TempFolder::restorePermissions() const { makeRemovable(path_); }

} // namespace testsupport
