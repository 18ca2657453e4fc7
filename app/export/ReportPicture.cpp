/*
 * Draws the report card off screen and returns it as PNG bytes. ReportPictureScene sets up an
 * engine over a copied store with a fixed clock; drawReportPicture gives it an offscreen renderer,
 * runs one frame and collects the bytes through the save callback. The result holds either a
 * picture or an error.
 */
#include "app/export/ReportPicture.h"

#include "engine/core/WallClock.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/ReportPicture.h"

#include <SDL.h>

#include <memory>

namespace app {

ReportPictureScene::ReportPictureScene(const engine::PrefsStore& source, std::time_t now)
    : copy_(engine::MemoryPrefs::copyOf(source)) {
    // A piece that failed is told in the answer, not on the game's standard error.
    engine_.log().setSink([this](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error && error_.empty()) error_ = line;
    });
    // The engine keeps a pointer to copy_ and its log sink uses error_; engine_ is declared after
    // both, so it is destroyed first.
    engine_.setPrefs(&copy_);
    engine_.setWallClock(std::make_unique<engine::FixedWallClock>(std::int64_t(now) * 1000));
    engine_.addScreen(game::kReportPictureScreen, game::buildReportPicture);
    engine_.startScreen(0);
}

ReportPictureResult drawReportPicture(const engine::PrefsStore& source, std::time_t now) {
    ReportPictureResult result;
    auto drawing = engine::SdlRenderer::offscreen(kReportPictureWidth, kReportPictureHeight);
    if (!drawing) {
        result.error = std::string("cannot make a picture to draw in: ") + SDL_GetError();
        return result;
    }
    // Without letters the table and the date would be missing: no report at all.
    if (!drawing->fontError().empty()) {
        result.error = drawing->fontError();
        return result;
    }
    // Taken before the move below hands the renderer to the engine.
    engine::SdlRenderer& renderer = *drawing;
    ReportPictureScene scene(source, now);
    scene.engine().setRenderer(std::move(drawing));
    std::vector<unsigned char> png;
    renderer.saveNextFrame("report picture", [&png](const std::vector<unsigned char>& bytes) {
        png = bytes;
        return std::string();
    });
    scene.engine().runFrame();
    // The callback fills the local png, so it is read only once the saves are done.
    renderer.waitForSaves();
    // An error logged while building or drawing fails the report even if bytes came out; a save's
    // own error replaces it.
    std::string error = scene.error();
    for (const engine::SdlRenderer::SavedFrame& saved : renderer.takeSavedFrames())
        if (!saved.error.empty()) error = saved.error;
    if (error.empty() && png.empty()) error = "the picture was not drawn";
    if (!error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.png = std::move(png);
    return result;
}

} // namespace app
