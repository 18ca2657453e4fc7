#pragma once

#include "engine/render/RendererChoice.h"
#include "engine/render/Viewport.h"
#include "engine/render/WindowPlacement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_WindowEvent;

namespace engine {

// What the program keeps of its window between runs: the size it had when it
// was last a window (not full screen), and whether it was full screen.
// A size of zero is no size.
struct WindowState {
    int width = 0, height = 0;
    bool fullscreen = false;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// What SDL's first accelerated renderer would draw through, asked in this
// process (see GlRendererProbe). Asking loads that OpenGL's driver, which
// stays loaded: a software one costs tens of megabytes.
std::optional<std::string> probeGlRenderer();

// The game's window and its SDL renderer: resizable, high-DPI aware, the
// reference layout letterboxed inside.
class SdlWindow {
public:
    // A resize counts as finished once no other has come for this long; a
    // window dragged bigger sends dozens, and each save is a disk flush.
    static constexpr std::uint64_t kResizeSettleMillis = 500;
    // Room kept for a window manager's frame until it tells its real size: a
    // title bar and thin borders. Too much only costs a few pixels of window.
    static constexpr WindowFrame kAssumedFrame{32, 2, 2, 2};

    // Opens on the primary display, centred on its usable area (panels left
    // out), at the remembered size when there is one (shrunk to fit when it no
    // longer does) or else at WindowPlacement::fitted's size; full screen
    // when it was. Throws std::runtime_error with SDL's reason when no window
    // can be made. `request` picks its renderer (see chooseRenderer), asking
    // `probe` when it must know the machine's OpenGL, or probeGlRenderer
    // when it is empty.
    SdlWindow(const std::string& title, const WindowState& remembered,
              RendererRequest request = RendererRequest::Auto, const GlRendererProbe& probe = {});
    // Opens at exactly this size, centred, whatever the display (tests).
    SdlWindow(const std::string& title, int width, int height, RendererRequest request = RendererRequest::Auto);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Shows the drawing (SVG text, rasterised at its own size) as the
    // window's icon, where the system shows one; false when it can't be read.
    bool setIcon(std::string_view svg);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Viewport viewport() const;
    // Window coordinates (what mouse events report) to output pixels.
    Vec2 windowToOutput(Vec2 windowPoint) const;
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }

    // A window event from the event loop, at `nowMillis` on a steady clock.
    void handleEvent(const SDL_WindowEvent& event, std::uint64_t nowMillis);
    // What is shown may be spoilt (a lost render target): draw again.
    void markDamaged() { damaged_ = true; }
    // True once after each event that may have spoilt what the window shows
    // (uncovered, resized, restored), and after opening.
    bool takeDamage();
    // Minimised or hidden: nothing drawn would be seen.
    bool hidden() const;
    // The player has left the window, as its events tell: it lost the
    // keyboard focus it once had, or was minimised or hidden, and has not come
    // back (the focus regained, or restored or shown again). A window that
    // never had the focus (a window manager that gives none) is not left by
    // lacking it.
    bool away() const { return minimised_ || (hadFocus_ && !focused_); }

    WindowState state() const { return {windowedWidth_, windowedHeight_, fullscreen_}; }
    // The state to store now, if it changed since it was last handed out:
    // at once after a full-screen toggle, and a resize once it has settled.
    // The state the window opened in is not a change.
    std::optional<WindowState> stateToSave(std::uint64_t nowMillis);
    // A change not handed out yet, settled or not (for the program's exit).
    std::optional<WindowState> unsavedState();

    // The presenting waits for the display's refresh.
    bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz, 60 when it does not say.
    int refreshRate() const;
    // The frame the window manager reported (all zero without one).
    WindowFrame frame() const { return frame_; }

    // How the renderer was chosen, and why.
    const RendererChoice& rendererChoice() const { return choice_; }
    // What the renderer made turned out to be: SDL's software one, chosen or
    // fallen back to.
    bool drawsInSoftware() const { return software_; }
    // Why the renderer chosen could not be made, when the window fell back
    // to the other kind (SDL's words); empty otherwise.
    const std::string& fallbackReason() const { return fallbackReason_; }

private:
    void startVideo(RendererRequest request, const GlRendererProbe& probe);
    void createRenderer();

    RendererChoice choice_;
    bool software_ = false;
    std::string fallbackReason_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool damaged_ = true;
    bool hadFocus_ = false;
    bool focused_ = false;
    bool minimised_ = false;
    WindowFrame frame_{};
    int windowedWidth_ = 0, windowedHeight_ = 0;
    bool saveNow_ = false;
    bool resizePending_ = false;
    std::uint64_t resizedAtMillis_ = 0;
};

} // namespace engine
