#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How the window should draw, as the player asked: "auto" looks at the
// machine, "software" and "gpu" are orders.
enum class RendererRequest { Auto, Software, Gpu };

// The request named by one of the words above; nullopt for any other word.
std::optional<RendererRequest> rendererRequestNamed(std::string_view word);

struct RendererChoice {
    enum class Way {
        // SDL's software renderer on the window's own pixels, with no
        // texture of SDL's in between.
        Software,
        // SDL's first accelerated renderer, whatever SDL_RENDER_DRIVER says.
        Gpu,
        // Left to SDL, which follows SDL_RENDER_DRIVER.
        AsSdlRenderDriver,
    };
    Way way = Way::Gpu;
    // Why, in a few words for a log line: "--renderer software",
    // "SDL_RENDER_DRIVER=opengl", "no OpenGL", "OpenGL is \"llvmpipe ...\"".
    std::string reason;
    // What the probe found when the choice needed it: the OpenGL renderer's
    // name; nullopt when there was none or it was not asked.
    std::optional<std::string> glRenderer;
    // Ordered with --renderer rather than chosen.
    bool asked = false;
    // Chosen because the machine's OpenGL draws with the processor: the case
    // worth a line in the log, since it is not what SDL would have done.
    bool softwareGlAvoided() const { return way == Way::Software && glRenderer.has_value(); }
};

// Asks what SDL's accelerated renderer would draw through: the GL_RENDERER
// string of its OpenGL (or the driver's own name where it is not OpenGL);
// nullopt when nothing accelerated can draw at all.
using GlRendererProbe = std::function<std::optional<std::string>()>;

// True for the names of OpenGL implementations that draw with the processor.
bool isSoftwareGl(std::string_view glRenderer);

// An explicit request wins over SDL_RENDER_DRIVER (`renderDriverEnv`, empty
// when unset); with Auto a set SDL_RENDER_DRIVER is the user's choice, and
// otherwise the probe decides: software when OpenGL is a software one or
// absent. The probe runs only when the choice depends on it, since it costs a
// hidden window and an OpenGL context.
RendererChoice chooseRenderer(RendererRequest request, std::string_view renderDriverEnv, const GlRendererProbe& probe);

} // namespace engine
