#pragma once

#include "engine/render/Viewport.h"

#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// The game's window and its SDL renderer: resizable, high-DPI aware, the
// reference layout letterboxed inside.
class SdlWindow {
public:
    // Throws std::runtime_error with SDL's reason when no window can be made.
    explicit SdlWindow(const std::string& title, int width = 1280, int height = 720);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Viewport viewport() const;
    // Window coordinates (what mouse events report) to output pixels.
    Vec2 windowToOutput(Vec2 windowPoint) const;
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool fullscreen_ = false;
};

} // namespace engine
