// Frames saved as PNG files: the screenshots asked for by frame, and the
// frames asked for next, written on threads of their own.
#include "engine/sdl/SdlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/sdl/PngFile.h"

#include <SDL.h>

#include <chrono>
#include <system_error>

namespace engine {

namespace {

// Encoded in memory, then written by us: see PngFile.
std::string savePng(SDL_Surface* surface, const std::string& path, const SdlRenderer::FrameWriter& write) {
    std::string error;
    const PngFile::Bytes png = PngFile::encode(surface, error);
    if (!error.empty()) return error;
    return write ? write(png) : PngFile::replace(path, png);
}

} // namespace

void SdlRenderer::addScreenshot(std::uint64_t frame, std::string path) { screenshots_.emplace_back(frame, std::move(path)); }

void SdlRenderer::saveNextFrame(std::string path, FrameWriter write) {
    nextFrameSaves_.emplace_back(std::move(path), std::move(write));
}

std::vector<SdlRenderer::SavedFrame> SdlRenderer::takeSavedFrames() {
    for (auto it = writing_.begin(); it != writing_.end();) {
        if (it->error.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        savedFrames_.push_back({std::move(it->path), it->error.get()});
        it = writing_.erase(it);
    }
    return std::exchange(savedFrames_, {});
}

void SdlRenderer::waitForSaves() {
    for (Writing& w : writing_) w.error.wait();
}

void SdlRenderer::saveFrames(Engine& engine, std::uint64_t frame) {
    for (const auto& [f, path] : screenshots_) {
        if (f != frame) continue;
        if (std::string error = saveScreenshot(path); !error.empty()) {
            screenshotFailed_ = true;
            engine.log().error("cannot save the screenshot " + path + ": " + error);
        }
    }
    for (auto& save : nextFrameSaves_) {
        std::string& path = save.first;
        const FrameWriter writer = save.second;
        std::string error;
        SDL_Surface* shot = readFrame(error);
        if (!shot) {
            savedFrames_.push_back({std::move(path), std::move(error)});
            continue;
        }
        // The surface belongs to the writing thread from here on.
        auto write = [shot, path, writer] {
            std::string why = savePng(shot, path, writer);
            SDL_FreeSurface(shot);
            return why;
        };
        // SDL keeps an error text per thread, freed by SDL_TLSCleanup on
        // threads that SDL did not make.
        auto onItsOwn = [write] {
            std::string why = write();
            SDL_TLSCleanup();
            return why;
        };
        try {
            writing_.push_back({path, std::async(std::launch::async, onItsOwn)});
        } catch (const std::system_error&) { // no thread to be had: write it now
            savedFrames_.push_back({std::move(path), write()});
        }
    }
    nextFrameSaves_.clear();
}

SDL_Surface* SdlRenderer::readFrame(std::string& error) {
    const Viewport vp = viewport();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, vp.width, vp.height, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect area{vp.x, vp.y, vp.width, vp.height};
    if (shot && SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0)
        return shot;
    error = SDL_GetError();
    if (error.empty()) error = "unknown error";
    if (shot) SDL_FreeSurface(shot);
    return nullptr;
}

std::string SdlRenderer::saveScreenshot(const std::string& path) {
    std::string error;
    SDL_Surface* shot = readFrame(error);
    if (!shot) return error;
    error = savePng(shot, path, {});
    SDL_FreeSurface(shot);
    return error;
}

} // namespace engine
