#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace app {

// A file the user names for an export (--export-csv PATH and the like): put
// there whole or not at all, and only where it can harm nothing. The path is
// taken as given: no folder is ever made for it, no symlink followed at its
// end, and nothing of the game's progress store can be hit, by any spelling
// or hard link. An existing file is replaced only when the user said so.
//
// The messages are in words for the user, who sees them after
// "multiplyjump: "; the program then ends with status 2.
struct ExportFile {
    // Empty when `target` may be written; else why not. `storePath` is the
    // progress store as the game opens it (empty for none); it, its -journal,
    // -wal and -shm are refused, and so is any name of the same file. The
    // store's lock is a flock on the store file itself, so it has no file of
    // its own to guard. `force` lets only an existing regular file be
    // replaced; it never overrides any other refusal.
    static std::string refusal(const std::string& target, bool force, const std::string& storePath);

    // How the file takes its name when nothing may be replaced: renameat2's
    // RENAME_NOREPLACE, else a hard link then removing the temporary name,
    // else (neither on the file system) the name reserved as an empty file of
    // our own and the file renamed onto it. Each falls back to the next where
    // the file system lacks it; tests pick one to see each keeps its promise.
    enum class Way { NoReplaceRename, Link, Reserve };
    // For in-process tests only: Written once the bytes are on the disk under
    // the temporary name, before the target is looked at again; Checked after
    // that look, just before the rename.
    enum class Step { Written, Checked };
    using Hook = std::function<void(Step)>;

    // Writes the bytes to a new hidden file beside the target
    // (".multiplyjump-PID-N.part"), fsyncs it, looks at the target again with
    // refusal() and renames the file into place: over an existing file only
    // with `force`, else never over anything, even a file that appeared a
    // moment ago. Then fsyncs the folder. Empty on success, else why not; on
    // any failure the temporary file is gone and the target as it was.
    static std::string write(const std::string& target, std::string_view bytes, bool force,
                             const std::string& storePath, Way way = Way::NoReplaceRename, const Hook& hook = {});
};

} // namespace app
