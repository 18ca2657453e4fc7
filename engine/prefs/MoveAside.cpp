#include "engine/prefs/MoveAside.h"

#include "engine/core/SmallFile.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine::prefs {

namespace {

namespace fs = std::filesystem;

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A name beside path that neither the file nor its companions would land on
// over something already there: rename() would silently replace it.
std::string freeBadName(const std::string& path) {
    const std::string base = path + ".bad-" + utcStamp();
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = existsNoFollow(candidate);
        for (const std::string_view suffix : kCompanionSuffixes) {
            taken = taken || existsNoFollow(candidate + std::string(suffix));
        }
        if (!taken) return candidate;
    }
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A move aside killed midway leaves a companion under its old name and its
// new one, two links of one file: the new name, when there is one.
std::optional<std::string> nameAside(const std::string& path, std::string_view suffix) {
    const std::string companion = path + std::string(suffix);
    struct stat info {};
    if (::lstat(companion.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink < 2) return std::nullopt;
    const std::string prefix = fs::path(path).filename().string() + ".bad-";
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(path).parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            sameFile(entry->path().string(), companion)) {
            return entry->path().string();
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> finishUnfinishedMove(const std::string& path) {
    std::optional<std::string> unfinished;
    for (const std::string_view suffix : kCompanionSuffixes) {
        const auto aside = nameAside(path, suffix);
        if (!aside) continue;
        const std::string store = aside->substr(0, aside->size() - suffix.size());
        if (existsNoFollow(store)) {
            ::unlink((path + std::string(suffix)).c_str());
        } else {
            unfinished = store;
        }
    }
    return unfinished;
}

// SQLite deletes a journal it can't make sense of as soon as it looks at
// the database, before we know whether the database is ours; this copy lets
// a moved-aside store keep the journal it had. A journal this big is not one
// of ours and is left to SQLite.
constexpr off_t kLargestJournalKept = 16 * 1024 * 1024;

std::optional<std::string> copyOfJournal(const std::string& path) {
    int error = 0;
    auto bytes = readSmallFile(path + "-journal", kLargestJournalKept, error);
    if (bytes && bytes->empty()) return std::nullopt;
    return bytes;
}

namespace {

SqlitePrefs::MoveAsideStepHook moveAsideStepHook = nullptr;

void stepDone(int& step) {
    ++step;
    if (moveAsideStepHook != nullptr) moveAsideStepHook(step);
}

} // namespace

// Moves the file and its companions so that every byte keeps a name at
// every moment, whenever the game is killed: each companion first gets its
// new name as a second link, then the store is renamed in one step, and only
// then do the companions lose their old names. Killed before the rename, the
// store is still whole where it was, and the next start moves it to the
// name its companions already have (`unfinished`); killed after it, an old
// name left is only a second name of what sits beside the moved store, and
// the next start drops it. A file system without hard links gets the
// companions renamed before the store. On any failure what moved is put
// back, so either all are aside or none is.
MoveResult moveAside(const std::string& path, const std::optional<std::string>& journalCopy,
                     const std::optional<std::string>& unfinished) {
    MoveResult result;
    int step = 0;
    result.target = unfinished && !existsNoFollow(*unfinished) ? *unfinished : freeBadName(path);
    struct Moved {
        std::string_view suffix;
        bool linked;
    };
    std::vector<Moved> moved;
    const auto putBack = [&] {
        for (const Moved& m : moved) {
            const std::string aside = result.target + std::string(m.suffix);
            if (m.linked) ::unlink(aside.c_str());
            else std::rename(aside.c_str(), (path + std::string(m.suffix)).c_str());
        }
    };
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::string from = path + std::string(suffix);
        if (!existsNoFollow(from)) continue;
        const std::string to = result.target + std::string(suffix);
        // The name may be there already as a second name of this very file,
        // left by a move that was killed before the store's rename.
        const int linkError = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        const bool linked = linkError == 0 || (linkError == EEXIST && sameFile(from, to));
        // Never renamed over a name that turned up meanwhile: rename() would replace it.
        if (!linked && (linkError == EEXIST || std::rename(from.c_str(), to.c_str()) != 0)) {
            result.error = linkError == EEXIST ? EEXIST : errno;
            putBack();
            return result;
        }
        stepDone(step);
        moved.push_back({suffix, linked});
        if (suffix == "-journal") result.journalMoved = true;
    }
    if (std::rename(path.c_str(), result.target.c_str()) != 0) {
        result.error = errno;
        putBack();
        return result;
    }
    stepDone(step);
    for (const Moved& m : moved) {
        if (!m.linked) continue;
        ::unlink((path + std::string(m.suffix)).c_str());
        stepDone(step);
    }
    if (!result.journalMoved && journalCopy) {
        result.journalMoved = writeNewFile(result.target + "-journal", *journalCopy);
    }
    result.moved = true;
    return result;
}

bool moveWalAside(const std::string& path, Log& log, int& error) {
    const std::string stamp = ".bad-" + utcStamp();
    std::string said;
    for (const std::string_view suffix : {std::string_view("-wal"), std::string_view("-shm")}) {
        const std::string from = path + std::string(suffix);
        if (!existsNoFollow(from)) continue;
        std::string to = from + stamp;
        for (int n = 2; existsNoFollow(to); ++n) to = from + stamp + "-" + std::to_string(n);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error = errno;
            return false;
        }
        said += (said.empty() ? "" : ", and ") + from + " to " + to;
    }
    log.warn(describeForeignWal(path) + ", so it was moved aside: " + said + ".");
    return true;
}

} // namespace engine::prefs

namespace engine {

void SqlitePrefs::setMoveAsideStepHook(MoveAsideStepHook hook) { prefs::moveAsideStepHook = hook; }

} // namespace engine
