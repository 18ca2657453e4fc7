#pragma once

#include <ctime>
#include <string>

namespace app {

// Screenshot files: named multiplyjump-YYYYMMDD-HHMMSS.png after the moment
// they were taken, -2, -3 ... added when that name is taken, and never put
// over a file that is there, even one made by another program at the same
// moment: the picture is written to a hidden file of its own first and only
// then given a free name, in one step that fails when the name exists.
struct ScreenshotFile {
    // "multiplyjump-20261224-101500" for that moment.
    static std::string stem(const std::tm& when);
    // The name of the given try: 1 is "STEM.png", 2 is "STEM-2.png" ...
    static std::string name(const std::string& stem, int attempt);

    struct Result {
        std::string path; // empty on failure
        std::string error;
    };
    // A new, empty, hidden file in the folder to write the picture into.
    static Result makeTemporary(const std::string& folder);

    // Hard links are the atomic "give this file a name unless it is taken";
    // on file systems without them (FAT on a memory stick) the free name is
    // reserved by creating it exclusively, then the picture renamed onto it.
    enum class Way { Link, Reserve };
    // Gives the written temporary file the first free name in its folder
    // and removes the temporary name, on success and failure alike.
    static Result claim(const std::string& temporary, const std::string& folder, const std::string& stem,
                        Way way = Way::Link);

    // Names tried before giving up: a thousand screenshots in one second
    // means something else is filling the folder.
    static constexpr int kMaxAttempts = 1000;
};

} // namespace app
