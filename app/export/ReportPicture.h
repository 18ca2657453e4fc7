#pragma once

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <ctime>
#include <string>
#include <vector>

namespace app {

// The report card's picture is drawn this many pixels wide and high: the
// 1280 x 720 layout at one and a half times, sharp on a printed page.
constexpr int kReportPictureWidth = 1920, kReportPictureHeight = 1080;

struct ReportPictureResult {
    std::vector<unsigned char> png; // empty when it could not be drawn
    std::string error;              // why not, else empty
};

// The report card as a PNG (see game::buildReportPicture), from what `source`
// holds, dated `now` in local time. Drawn by an engine and a software
// renderer of its own from a copy of the store, so nothing can reach the
// source; it needs no window and no video driver, and may be called while
// the game's own engine runs, inside one of its frames.
ReportPictureResult drawReportPicture(const engine::PrefsStore& source, std::time_t now);

// The engine that draws it, over its own copy of the store and with its
// clock at `now`, the picture's screen built and not yet drawn: what
// drawReportPicture draws, and what a test reads the labels of.
class ReportPictureScene {
public:
    ReportPictureScene(const engine::PrefsStore& source, std::time_t now);
    ReportPictureScene(const ReportPictureScene&) = delete;
    ReportPictureScene& operator=(const ReportPictureScene&) = delete;

    engine::Engine& engine() { return engine_; }
    // The first error the engine logged, or empty.
    const std::string& error() const { return error_; }

private:
    engine::MemoryPrefs copy_;
    std::string error_;
    engine::Engine engine_;
};

} // namespace app
