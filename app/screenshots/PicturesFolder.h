#pragma once

#include "app/UserFolder.h"

namespace app {

// The folder the user keeps pictures in, where F12 puts screenshots:
// XDG_PICTURES_DIR, else ~/Pictures (see UserFolder).
struct PicturesFolder : UserFolder {
    static PicturesFolder find(const char* home, const char* xdgConfigHome) {
        return {UserFolder::find(kPictures, home, xdgConfigHome)};
    }
    static std::optional<std::string> fromUserDirs(std::string_view text, const std::string& home) {
        return UserFolder::fromUserDirs(text, kPictures.key, home);
    }
};

} // namespace app
