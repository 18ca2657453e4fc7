#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
constexpr Uint32 kAcceleratedFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;

WindowRect usableArea(int display) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
    if (SDL_GetDisplayBounds(display, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
    return {0, 0, 1280, 720};
}

WindowRect placeFor(const WindowState& remembered, WindowRect usable, WindowFrame frame) {
    return WindowPlacement::remembered(usable, frame, remembered.width, remembered.height);
}

// The accelerated render drivers in the order SDL tries them when
// SDL_RENDER_DRIVER names none.
std::vector<int> acceleratedDrivers() {
    std::vector<int> found;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) found.push_back(i);
    }
    return found;
}

// What the first accelerated render driver draws through: OpenGL's name for
// itself, or the driver's own name where it is not OpenGL. A hidden 1 x 1
// window with a context of the kind that driver would make, asked its
// GL_RENDERER and closed again; it is never mapped.
std::optional<std::string> askFirstAcceleratedDriver() {
    const std::vector<int> drivers = acceleratedDrivers();
    if (drivers.empty()) return std::nullopt;
    SDL_RendererInfo first{};
    SDL_GetRenderDriverInfo(drivers.front(), &first);
    const std::string driver = first.name ? first.name : "";
    if (driver.rfind("opengl", 0) != 0) return driver;
    const bool es = driver != "opengl";
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, driver == "opengles2" ? 2 : 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    std::optional<std::string> name;
    if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            using GetString = const GLubyte*(APIENTRY*)(GLenum);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            if (const GLubyte* text = getString ? getString(GL_RENDERER) : nullptr)
                name = reinterpret_cast<const char*>(text);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
    }
    if (es) SDL_GL_ResetAttributes();
    return name;
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // By index, so that SDL_RENDER_DRIVER cannot turn it into another.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* createAcceleratedRenderer(SDL_Window* window) {
    SDL_ClearError();
    for (int i : acceleratedDrivers())
        if (SDL_Renderer* made = SDL_CreateRenderer(window, i, kAcceleratedFlags)) return made;
    if (!*SDL_GetError()) SDL_SetError("this SDL has no accelerated renderer");
    return nullptr;
}

} // namespace

std::optional<std::string> probeGlRenderer() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    std::optional<std::string> name = askFirstAcceleratedDriver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

void SdlWindow::startVideo(RendererRequest request, const GlRendererProbe& probe) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // When no display answers, SDL falls back to drivers that show nothing,
    // and the game would run unseen for ever. Only a user may choose those.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!chosen || !*chosen) && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::string which = display && *display ? std::string("DISPLAY=") + display : std::string();
        if (wayland && *wayland) which += (which.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
        throw std::runtime_error("cannot open a window: the display (" + which +
                                 ") cannot be reached (check it, or run with --headless)");
    }
    // Touches are handled as touches; they must not also arrive as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const char* renderDriver = std::getenv("SDL_RENDER_DRIVER");
    const GlRendererProbe ask = probe ? probe : GlRendererProbe(probeGlRenderer);
    choice_ = chooseRenderer(request, renderDriver ? renderDriver : "", ask);
    // Left alone, SDL backs the window's pixels with a texture of an
    // accelerated renderer: on a software OpenGL that costs as much as the
    // drawing saved. SDL reads this when it first makes those pixels.
    if (choice_.way == RendererChoice::Way::Software)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

SdlWindow::SdlWindow(const std::string& title, const WindowState& remembered, RendererRequest request,
                     const GlRendererProbe& probe) {
    startVideo(request, probe);
    const WindowRect usable = usableArea(0);
    WindowRect at = placeFor(remembered, usable, kAssumedFrame);
    window_ = SDL_CreateWindow(title.c_str(), at.x, at.y, at.width, at.height, kWindowFlags | SDL_WINDOW_HIDDEN);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(window_, WindowPlacement::kMinimumWidth, WindowPlacement::kMinimumHeight);
    // Before the window is shown and placed: an OpenGL renderer makes SDL
    // create the window again, and a window manager places that one anew.
    createRenderer();
    SDL_ShowWindow(window_);
    SDL_PumpEvents();
    // The frame is known once the window is shown. Zero borders may mean no
    // window manager or one that does not say: keep the assumed room then.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) frame_ = {top, left, bottom, right};
    if (frame_ != WindowFrame{} && frame_ != kAssumedFrame) {
        at = placeFor(remembered, usable, frame_);
        SDL_SetWindowSize(window_, at.width, at.height);
        SDL_SetWindowPosition(window_, at.x, at.y);
    }
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (remembered.fullscreen) {
        fullscreen_ = true;
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

SdlWindow::SdlWindow(const std::string& title, int width, int height, RendererRequest request) {
    startVideo(request, {});
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               kWindowFlags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(window_, WindowPlacement::kMinimumWidth, WindowPlacement::kMinimumHeight);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    createRenderer();
}

void SdlWindow::createRenderer() {
    switch (choice_.way) {
    case RendererChoice::Way::Software:
        // Without pixels of its own a video driver (SDL 2's Wayland) leaves
        // the software renderer nothing to draw on: drawing through OpenGL
        // is slow there, but it draws.
        if (!(renderer_ = createSoftwareRenderer(window_))) {
            fallbackReason_ = SDL_GetError();
            renderer_ = createAcceleratedRenderer(window_);
        }
        break;
    case RendererChoice::Way::Gpu:
        if (!(renderer_ = createAcceleratedRenderer(window_))) {
            fallbackReason_ = SDL_GetError();
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = createSoftwareRenderer(window_);
        }
        break;
    case RendererChoice::Way::AsSdlRenderDriver:
        renderer_ = SDL_CreateRenderer(window_, -1, kAcceleratedFlags);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        break;
    }
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

Viewport SdlWindow::viewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Viewport::fit(w, h);
}

Vec2 SdlWindow::windowToOutput(Vec2 p) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww <= 0 || wh <= 0) return p;
    return {p.x * float(ow) / float(ww), p.y * float(oh) / float(wh)};
}

void SdlWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    saveNow_ = true;
    damaged_ = true;
}

void SdlWindow::handleEvent(const SDL_WindowEvent& e, std::uint64_t nowMillis) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        damaged_ = true;
        // Full screen and maximised sizes are the display's, not the user's.
        if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) break;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0 || (w == windowedWidth_ && h == windowedHeight_)) break;
        windowedWidth_ = w;
        windowedHeight_ = h;
        resizePending_ = true;
        resizedAtMillis_ = nowMillis;
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        hadFocus_ = true;
        focused_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        damaged_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: damaged_ = true; break;
    default: break;
    }
}

bool SdlWindow::takeDamage() {
    const bool was = damaged_;
    damaged_ = false;
    return was;
}

bool SdlWindow::hidden() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

std::optional<WindowState> SdlWindow::stateToSave(std::uint64_t nowMillis) {
    const bool settled = resizePending_ && nowMillis - resizedAtMillis_ >= kResizeSettleMillis;
    if (!saveNow_ && !settled) return std::nullopt;
    return unsavedState();
}

std::optional<WindowState> SdlWindow::unsavedState() {
    if (!saveNow_ && !resizePending_) return std::nullopt;
    saveNow_ = false;
    resizePending_ = false;
    return state();
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool SdlWindow::setIcon(std::string_view svg) {
    SDL_RWops* text = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (text == nullptr) return false;
    SDL_Surface* picture = IMG_LoadTyped_RW(text, 1, "SVG");
    if (picture == nullptr) return false;
    SDL_SetWindowIcon(window_, picture);
    SDL_FreeSurface(picture);
    return true;
}

} // namespace engine
