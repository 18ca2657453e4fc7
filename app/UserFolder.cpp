#include "app/UserFolder.h"

#include "engine/core/SmallFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

namespace fs = std::filesystem;

// "/a//b/./c/" -> "/a/b/c": compared with the home folder, and shown.
std::string tidy(const std::string& path) {
    std::string s = fs::path(path).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// One line, read the way xdg-user-dir reads it.
std::optional<std::string> parseLine(std::string_view line, std::string_view key, const std::string& home) {
    line = skipBlanks(line);
    if (!line.starts_with(key)) return std::nullopt;
    line = skipBlanks(line.substr(key.size()));
    if (!line.starts_with('=')) return std::nullopt;
    line = skipBlanks(line.substr(1));
    if (!line.starts_with('"')) return std::nullopt;
    line.remove_prefix(1);
    std::string base;
    if (line.starts_with("$HOME/") || line.starts_with("$HOME\"")) {
        base = home + "/";
        line.remove_prefix(line[5] == '/' ? 6 : 5);
    } else if (!line.starts_with('/')) {
        return std::nullopt;
    }
    std::string rest;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') return tidy(base + rest);
        // The file is shell-quoted: a backslash keeps the next character.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        rest += line[i];
    }
    return std::nullopt; // no closing quote
}

// The file's text; nothing with `warning` set when it is there but not a
// regular file of a sensible size. Read as the store reads its files.
std::optional<std::string> readUserDirs(const std::string& path, const std::string& shownPath, std::string& warning) {
    int error = 0;
    auto text = engine::readSmallFile(path, UserFolder::kMaxUserDirsBytes, error);
    if (error == EINVAL) {
        warning = "ignored " + shownPath + ": not a regular file";
    } else if (error == EFBIG) {
        warning = "ignored " + shownPath + ": larger than " + std::to_string(UserFolder::kMaxUserDirsBytes / 1024) +
                  " KiB";
    } else if (error != 0 && error != ENOENT && error != ENOTDIR) {
        warning = "ignored " + shownPath + ": " + std::strerror(error);
    }
    return text;
}

} // namespace

std::optional<std::string> UserFolder::fromUserDirs(std::string_view text, std::string_view key,
                                                    const std::string& home) {
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A later line wins, as in the shell that the file is written for.
        if (auto folder = parseLine(line, key, home)) found = std::move(folder);
    }
    return found;
}

std::string UserFolder::shown(const std::string& path, const std::string& home) {
    if (home.empty() || home == "/") return path;
    if (path == home) return "~";
    if (path.starts_with(home) && path.size() > home.size() && path[home.size()] == '/')
        return std::string("~").append(path, home.size());
    return path;
}

UserFolder UserFolder::find(const Kind& kind, const char* homeValue, const char* xdgConfigHome) {
    UserFolder result;
    // A relative HOME would put the files wherever the game was started.
    if (!homeValue || homeValue[0] != '/' || !isFolder(homeValue)) {
        result.error = "no home folder";
        return result;
    }
    const std::string home = result.home = tidy(homeValue);
    // The base-directory rules say a relative value is to be ignored.
    const std::string config =
        xdgConfigHome && xdgConfigHome[0] == '/' ? std::string(xdgConfigHome) : home + "/.config";
    std::string folder = tidy(home + "/" + std::string(kind.fallback));
    const std::string userDirs = config + "/user-dirs.dirs";
    if (auto text = readUserDirs(userDirs, shown(userDirs, home), result.warning))
        if (auto configured = fromUserDirs(*text, kind.key, home)) folder = *configured;
    const std::string named = shown(folder, home);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder, ec)) || folder == home) {
        if (!isFolder(folder)) {
            result.error = named + " is not a folder";
            return result;
        }
        result.path = folder;
        return result;
    }
    if (::mkdir(folder.c_str(), 0755) != 0) {
        const int e = errno;
        if (e == EEXIST && isFolder(folder)) { // made by someone else meanwhile
            result.path = folder;
            return result;
        }
        result.error = "cannot make the folder " + named + ": ";
        if (e == ENOENT)
            result.error += shown(fs::path(folder).parent_path().string(), home) + " is missing";
        else
            result.error += std::strerror(e);
        return result;
    }
    result.path = folder;
    result.created = true;
    return result;
}

} // namespace app
