/*
 * Turns screenshot requests into named PNG files. Each request opens a temporary file and queues a
 * pending entry, then hands the renderer a callback that writes the encoded picture into that
 * file. Later calls collect the finished saves, match them to their entries by label, and either
 * give the file its final name or discard it. Both outcomes end in a log line and a notice.
 */
#include "app/screenshots/ScreenshotKey.h"

#include "app/screenshots/PicturesFolder.h"
#include "app/screenshots/ScreenshotFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Translate.h"
#include "engine/input/Input.h"
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace app {

ScreenshotKey::Sources ScreenshotKey::systemSources() {
    return {[](const char* name) -> const char* { return std::getenv(name); },
            [] { return std::time(nullptr); }};
}

ScreenshotKey::ScreenshotKey(engine::Engine& engine, engine::SdlRenderer& renderer, Sources sources)
    : engine_(engine), renderer_(renderer), sources_(std::move(sources)) {}

ScreenshotKey::~ScreenshotKey() {
    // A picture still being written when the game closes is kept all the same.
    renderer_.waitForSaves();
    finishSaved();
    // Entries still here had no finished save to collect. Discarding must follow the wait, because
    // it closes descriptors the writing thread could still be using.
    for (Pending& p : pending_) ScreenshotFile::discard(p.temporary);
}

void ScreenshotKey::afterFrame() {
    for (int n = engine_.input().takeScreenshotRequests(); n > 0; --n) start();
    finishSaved();
}

void ScreenshotKey::finishSaved() {
    for (const auto& saved : renderer_.takeSavedFrames()) {
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Pending& p) { return p.name == saved.path; });
        if (it == pending_.end()) continue; // not one of ours
        // Copied out first, since the erase invalidates the iterator and finish() needs the
        // entry's descriptor and folder.
        Pending pending = *it;
        pending_.erase(it);
        finish(pending, saved.error);
    }
}

void ScreenshotKey::start() {
    const PicturesFolder folder =
        PicturesFolder::find(sources_.environment("HOME"), sources_.environment("XDG_CONFIG_HOME"));
    // The flag is set only when there is a warning to give, so the first one is logged and later
    // ones stay quiet.
    if (!folder.warning.empty() && !std::exchange(warnedAboutUserDirs_, true)) engine_.log().warn(folder.warning);
    if (folder.path.empty()) return fail(folder.error);
    if (folder.created) engine_.log().info("made the pictures folder " + folder.path);
    ScreenshotFile::Temporary temporary = ScreenshotFile::makeTemporary(folder.path);
    if (temporary.fd < 0)
        return fail("cannot write in " + PicturesFolder::shown(folder.path, folder.home) + ": " + temporary.error);
    // A label for matching in finishSaved(), not a file name: the first request is "screenshot 1",
    // the next "screenshot 2".
    const std::string name = "screenshot " + std::to_string(++asked_);
    // The callback keeps the bare number, as entries in pending_ move when the vector grows or
    // shrinks.
    const int fd = temporary.fd;
    pending_.push_back({name, std::move(temporary), folder.path, folder.home, sources_.now()});
    // On the renderer's writing thread; the descriptor stays open until the
    // picture is named or given up, on this one.
    renderer_.saveNextFrame(name, [fd](const std::vector<unsigned char>& png) {
        return engine::PngFile::writeAll(fd, png);
    });
}

void ScreenshotKey::finish(Pending& pending, const std::string& error) {
    if (!error.empty()) {
        ScreenshotFile::discard(pending.temporary);
        return fail(error);
    }
    std::tm local{};
    // Uses the moment of the request, so a slow write doesn't shift the time in the name.
    localtime_r(&pending.takenAt, &local);
    const ScreenshotFile::Result saved =
        ScreenshotFile::claim(pending.temporary, pending.folder, ScreenshotFile::stem(local));
    // No discard here: claim() has already closed and removed the temporary file.
    if (saved.path.empty()) return fail(saved.error);
    engine_.log().info("screenshot saved: " + saved.path);
    const std::string name = std::filesystem::path(saved.path).filename().string();
    renderer_.showNotice(
        engine::trFormat("Screenshot saved: %s\nin %s", name, PicturesFolder::shown(pending.folder, pending.home)),
        kNoticeSeconds);
}

void ScreenshotKey::fail(const std::string& reason) {
    engine_.log().warn("screenshot not saved: " + reason);
    renderer_.showNotice(engine::trFormat("Screenshot not saved: %s", reason), kNoticeSeconds);
}

} // namespace app
