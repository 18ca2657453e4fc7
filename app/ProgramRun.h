#pragma once

#include "app/CommandLine.h"
#include "app/LifecycleWatch.h"
#include "app/screenshots/ScreenshotKey.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/RendererChoice.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class InputSource;
class SdlRenderer;
class SdlWindow;
} // namespace engine

namespace app {

class Autoplayer;

// "multiplyjump: MESSAGE" and the pointer to --help on err; the exit status
// of a command line refused.
int refuseCommandLine(std::ostream& err, const std::string& message);

// One run of the program with a command line already accepted, in the steps
// it takes: open the store, choose the back ends, make the autoplayer, run
// the frames. A step that ends the program gives its exit status.
class ProgramRun {
public:
    using Exit = std::optional<int>;

    ProgramRun(const CommandLine& cl, std::ostream& out, std::ostream& err,
               std::chrono::steady_clock::time_point started);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    int run(const engine::GlRendererProbe& probe);

private:
    Exit checkScreen();
    int dumpPrefs(const std::string& prefsPath);
    Exit openStore(const std::string& prefsPath);
    Exit chooseBackEnds(const engine::GlRendererProbe& probe);
    Exit openWindow(const engine::GlRendererProbe& probe);
    void chooseAdverts();
    void makeAutoplayer();
    Exit prepareDrawing();
    void chooseTables();
    void runFrames();
    void logStartup();
    int finish();

    const CommandLine& cl_;
    std::ostream& out_;
    std::ostream& err_;
    const std::chrono::steady_clock::time_point started_;
    const engine::Engine::Options options_;
    // The window owns the SDL renderer that the engine draws with, so it is
    // made before the engine and goes after it.
    std::unique_ptr<engine::SdlWindow> window_;
    engine::Engine engine_;
    std::size_t firstScreen_ = 0;
    // Declared after the engine, so it closes first: it writes to the
    // engine's log.
    engine::SqlitePrefs::OpenResult opened_;
    // Null for a store that only keeps progress in memory: it commits
    // nothing, so there is nothing to report and nothing that can fail.
    engine::SqlitePrefs* onDisk_ = nullptr;
    // A phone may end the game in the background without another word.
    std::optional<LifecycleWatch> lifecycle_;
    engine::SdlRenderer* drawing_ = nullptr;
    std::unique_ptr<engine::InputSource> windowInput_;
    Autoplayer* autoplayer_ = nullptr;
    std::optional<engine::FramePacer> pacer_;
    std::optional<ScreenshotKey> screenshotKey_;
};

} // namespace app
