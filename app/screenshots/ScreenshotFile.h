#pragma once

#include "engine/sdl/PngFile.h"

#include <ctime>
#include <string>
#include <string_view>

namespace app {

// Screenshot files: named multiplyjump-YYYYMMDD-HHMMSS.png after the moment
// they were taken, -2, -3 ... added when that name is taken, and never put
// over a file that is there, even one made by another program at the same
// moment: the picture is written to a file of its own first, with no name
// or a hidden one, and only then given a free name, in one step that fails
// when the name exists. The file is only ever reached through the descriptor
// that made it, never reopened by name, so a link planted meanwhile in its
// place is never followed.
struct ScreenshotFile {
    // "multiplyjump-20261224-101500" for that moment.
    static std::string stem(const std::tm& when);
    // The name of the given try: 1 is "STEM.png", 2 is "STEM-2.png" ...
    static std::string name(const std::string& stem, int attempt, std::string_view suffix = ".png");

    // The names a file may be given: name(stem, n, suffix) from n = first on.
    struct Names {
        std::string stem;
        std::string suffix = ".png";
        int first = 1;
    };

    struct Result {
        std::string path; // empty on failure
        std::string error;
        int attempt = 0; // the number in the name taken
    };
    // A new, empty file in the folder to write the picture into: one with no
    // name (O_TMPFILE) where the file system can, else a hidden one.
    struct Temporary {
        int fd = -1; // -1 on failure
        std::string path; // the hidden name; empty for a file with none
        std::string error;
    };
    static Temporary makeTemporary(const std::string& folder, bool unnamed = true);
    // Closes it and removes its name: the picture is not wanted.
    static void discard(Temporary& temporary);

    // Hard links are the atomic "give this file a name unless it is taken",
    // made from the descriptor through /proc/self/fd, or from the hidden name
    // where there is no /proc. On file systems without them (FAT on a memory
    // stick) the free name is reserved by creating it exclusively, then the
    // hidden file renamed onto it.
    enum class Way { Link, LinkByName, Reserve };
    // Gives the written temporary file the first free name in its folder,
    // checks that the name is the file written and not something swapped in
    // for it, and closes the file and removes the temporary name, on success
    // and failure alike. The hook is for in-process tests only.
    static Result claim(Temporary& temporary, const std::string& folder, const std::string& stem,
                        Way way = Way::Link, const engine::PngFile::Hook& hook = {});
    // The same, for any of the names given: the report files take their own
    // stem and suffix, and a number from the one free for both on.
    static Result claim(Temporary& temporary, const std::string& folder, const Names& names, Way way = Way::Link,
                        const engine::PngFile::Hook& hook = {});

    // Names tried before giving up: a thousand screenshots in one second
    // means something else is filling the folder.
    static constexpr int kMaxAttempts = 1000;
};

} // namespace app
