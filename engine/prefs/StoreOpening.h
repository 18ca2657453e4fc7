#pragma once

#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreCheck.h"
#include "engine/prefs/StoreDatabase.h"
#include "engine/prefs/StoreFile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// What SqlitePrefs::open does with each thing it finds at the store's path.
// open() keeps the order of the steps; the steps and their words live here.
namespace engine::prefs {

// In English; whoever shows it passes it through tr().
inline constexpr const char* kMemoryNotice =
    trLater("Progress is not being saved this time: coins, levels and scores will be lost when the game closes.");

// For a store that a newer version of the game saved.
inline constexpr const char* kNewerNotice =
    trLater("This progress was saved by a newer version of the game, so it is played here without being saved.");

// The store opened with SQLite and ready for writing (db), or what became of it.
struct Ready {
    // The open ends here, with the store in memory.
    std::optional<SqlitePrefs::OpenResult> answer;
    // Null unless the store can be used; the deleter comes with the handle.
    Db db{nullptr, nullptr};
    MemoryPrefs values;
    // Bad when the file is to be moved aside.
    Check check;
};

// One call of open(), from the path as spelled to the store.
class StoreOpening {
public:
    using OpenResult = SqlitePrefs::OpenResult;

    // Resolves the path and finishes a move aside a killed game left unfinished.
    StoreOpening(const std::string& spelled, bool given, Log& log);

    // The store without a folder to keep it in.
    static OpenResult withoutFolder(Log& log);

    const std::string& path() const { return path_; }
    // A path the user gave may name anybody's file.
    bool given() const { return given_; }
    // The path in the data folder was a link; never for a given path.
    bool throughLink() const { return throughLink_; }

    // Everything before the file is taken: the look at the path, what lies
    // beside it, its folder. An answer ends the open; else missing says
    // whether the file is to be made.
    std::optional<OpenResult> beforeTaking(bool& missing);

    // What StoreFile::take found short of a file to read.
    OpenResult notTaken(const StoreFile& file);
    // A link in the data folder led to a file that is not proven the game's.
    OpenResult linkLeadsTo(StoreFile& file);
    OpenResult refuseForeign(StoreFile::Found found) const;
    // Why a file of another program, or none, has to be moved aside.
    static Check foreign(StoreFile::Found found);
    // A store of ours, before SQLite opens it: its header and its journal.
    Check checkOwn(const StoreFile& file) const;
    // A store whose header says a newer version of the game saved it.
    OpenResult newer(StoreFile& file);
    // The file given to SQLite, read and readied for writing.
    Ready ready(StoreFile& file);
    // The store saving to its file, saying so when an old one went aside.
    OpenResult opened(std::unique_ptr<PrefsStore> store) const;
    // Moves the file aside for the next round to start afresh, or answers
    // when it can't be, or when a fresh store failed already.
    std::optional<OpenResult> putAside(const Check& check, const std::optional<std::string>& journalCopy,
                                       FileLock& lock);

    // The one warning of a store that can't be written: the game goes on
    // with whatever could be read, and the file is left exactly as it was.
    OpenResult fallBack(const std::string& reason, bool readWhatIsThere = true);

private:
    OpenResult notAFile(mode_t mode);
    // A newer store read into values (read says how far it could be), played
    // from memory and left exactly as it is.
    OpenResult playNewer(std::unique_ptr<MemoryPrefs> values, const Check& read, std::int32_t version);
    std::optional<OpenResult> companions();
    std::optional<OpenResult> folderForMissing();
    void dropIfMade(StoreFile& file);

    std::string spelled_;
    bool given_;
    Log& log_;
    bool throughLink_ = false;
    std::string path_;
    std::filesystem::path folder_;
    std::optional<std::string> unfinishedMove_;
    // Where this open moved the old file, once it has.
    std::string movedTo_;
};

} // namespace engine::prefs
