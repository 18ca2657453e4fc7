/*
 * Decides whether the window draws in software, on the GPU or as SDL sees fit, and records the
 * reason. chooseRenderer tries the sources in order of rank and returns at the first that settles
 * it; isSoftwareGl judges the name that the probe brings back.
 */
#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

std::optional<RendererRequest> rendererRequestNamed(std::string_view word) {
    if (word == "auto") return RendererRequest::Auto;
    if (word == "software") return RendererRequest::Software;
    if (word == "gpu") return RendererRequest::Gpu;
    return std::nullopt;
}

bool isSoftwareGl(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // The match is on lower-case substrings, so a longer name with a version still counts. The
    // unsigned char matters: tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Mesa's three (swrast calls itself "Software Rasterizer"; Zink and
    // others on top of llvmpipe name it in brackets), and the D3D12 layer
    // over Windows' own software device that WSL has without a GPU.
    static constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                   "software rasterizer", "basic render driver"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

RendererChoice chooseRenderer(RendererRequest request, std::string_view renderDriverEnv, const GlRendererProbe& probe) {
    using Way = RendererChoice::Way;
    // An order leaves glRenderer empty, so softwareGlAvoided is false even for software.
    if (request == RendererRequest::Software) return {Way::Software, "--renderer software", std::nullopt, true};
    if (request == RendererRequest::Gpu) return {Way::Gpu, "--renderer gpu", std::nullopt, true};
    if (!renderDriverEnv.empty())
        return {Way::AsSdlRenderDriver, "SDL_RENDER_DRIVER=" + std::string(renderDriverEnv), std::nullopt};
    // A null probe counts as finding no OpenGL.
    std::optional<std::string> found = probe ? probe() : std::nullopt;
    if (!found) return {Way::Software, "no OpenGL", std::nullopt};
    const Way way = isSoftwareGl(*found) ? Way::Software : Way::Gpu;
    // Braced initialisers run left to right, so the reason copies the name before it is moved out.
    return {way, "OpenGL is \"" + *found + "\"", std::move(found)};
}

} // namespace engine
