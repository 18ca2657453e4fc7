#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// A folder of the user's as `xdg-user-dir NAME` names it: the XDG_NAME_DIR
// line of $XDG_CONFIG_HOME/user-dirs.dirs (by default
// ~/.config/user-dirs.dirs), else a folder of the home folder. Unlike
// xdg-user-dir, which answers $HOME when the line is missing, a missing line
// means the usual folder (~/Pictures, ~/Documents), so the game's files never
// land loose in the home folder unless the user said so.
struct UserFolder {
    // Which folder: the key in user-dirs.dirs, and the home folder's folder
    // used without one.
    struct Kind {
        std::string_view key;
        std::string_view fallback;
    };
    static constexpr Kind kPictures{"XDG_PICTURES_DIR", "Pictures"};
    static constexpr Kind kDocuments{"XDG_DOCUMENTS_DIR", "Documents"};

    std::string path; // empty when there is none
    std::string home; // HOME as found, tidied, for shown()
    std::string error; // then why, in words for the player
    bool created = false; // the folder was made just now
    // Why user-dirs.dirs was passed over, for the log: it is read only when
    // it is a regular file of at most kMaxUserDirsBytes, so a FIFO never
    // blocks the game and a link to an endless device never fills memory.
    std::string warning;
    static constexpr long kMaxUserDirsBytes = 64 * 1024;

    // The environment's values are passed in (null when unset) so tests need
    // no real home. A missing folder is made, only its last part: a parent
    // that is missing means the configuration is wrong, not ours to build.
    static UserFolder find(const Kind& kind, const char* home, const char* xdgConfigHome);

    // The folder of the last well-formed line for `key` in the text of a
    // user-dirs.dirs file, or nothing. Values are "$HOME/relative" or
    // "/absolute", in double quotes; comments and other lines are skipped.
    static std::optional<std::string> fromUserDirs(std::string_view text, std::string_view key,
                                                   const std::string& home);

    // The path with the home folder shown as "~", for messages.
    static std::string shown(const std::string& path, const std::string& home);
};

} // namespace app
