#pragma once

#include "app/screenshots/ScreenshotFile.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class SdlRenderer;
} // namespace engine

namespace app {

// F12: the next frame drawn is saved in the user's pictures folder (see
// PicturesFolder and ScreenshotFile), and a short notice says where, or why
// not. The notice is drawn over the screen, never into the picture.
class ScreenshotKey {
public:
    struct Sources {
        // The environment's HOME and XDG_CONFIG_HOME (null when unset).
        std::function<const char*(const char*)> environment;
        // The moment a picture is taken, for its name.
        std::function<std::time_t()> now;
    };
    // The process's own environment and the wall clock.
    static Sources systemSources();

    ScreenshotKey(engine::Engine& engine, engine::SdlRenderer& renderer, Sources sources = systemSources());
    // Waits for the pictures being written and names them; removes the
    // hidden files of pictures asked for and never drawn.
    ~ScreenshotKey();
    ScreenshotKey(const ScreenshotKey&) = delete;
    ScreenshotKey& operator=(const ScreenshotKey&) = delete;

    // Once after every frame: asks the renderer for the pictures F12 asked
    // for, and names the ones it has finished writing.
    void afterFrame();

    static constexpr double kNoticeSeconds = 2.5;

private:
    struct Pending {
        std::string name; // the renderer's name for it
        ScreenshotFile::Temporary temporary;
        std::string folder, home;
        std::time_t takenAt;
    };
    void start();
    void finishSaved();
    void finish(Pending& pending, const std::string& error);
    void fail(const std::string& reason);

    engine::Engine& engine_;
    engine::SdlRenderer& renderer_;
    Sources sources_;
    std::vector<Pending> pending_;
    unsigned asked_ = 0;
    bool warnedAboutUserDirs_ = false;
};

} // namespace app
