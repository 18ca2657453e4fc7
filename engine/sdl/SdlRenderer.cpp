// The renderer's frame: what is drawn when, and the drawing itself. The
// caches of pictures and text are in SdlRendererCache.cpp, the passes that
// list a frame's drawing in SdlRendererWorld.cpp and SdlRendererUi.cpp, and
// the saving of frames in SdlRendererCapture.cpp.
#include "engine/sdl/SdlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/sdl/SdlRendererParts.h"
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

std::string SdlRenderer::findFont(const char* fileName) {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("MJ_FONT_DIR")) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    dirs.emplace_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME")) dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    for (const auto& d : dirs) {
        std::error_code ec;
        const auto p = d / fileName;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

SdlRenderer::SdlRenderer(SdlWindow& window) : window_(&window), renderer_(window.renderer()) { loadFonts(); }

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    loadFonts();
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface));
}

SdlRenderer::~SdlRenderer() {
    waitForSaves();
    for (auto& [k, t] : sprites_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (surface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    if (fontLibraryHeld_) TTF_Quit();
}

void SdlRenderer::loadFonts() {
    // The font library counts its starts: each renderer starts it and ends
    // its own start, so one ending never closes the fonts of another still
    // drawing (a picture drawn while the game's window draws).
    if (TTF_Init() != 0) {
        fontError_ = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
    fontLibraryHeld_ = true;
    regularFontPath_ = findFont("DejaVuSans.ttf");
    boldFontPath_ = findFont("DejaVuSans-Bold.ttf");
    if (boldFontPath_.empty()) boldFontPath_ = regularFontPath_;
    if (regularFontPath_.empty())
        fontError_ = "cannot find the font DejaVuSans.ttf (install Debian's fonts-dejavu-core, "
                     "or set MJ_FONT_DIR to a folder that holds it)";
}

Viewport SdlRenderer::viewport() const {
    if (window_) return window_->viewport();
    return Viewport::fit(surface_->w, surface_->h);
}

void SdlRenderer::showNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeMicros_ = std::int64_t(std::max(0.0, seconds) * 1e6);
    noticeStarted_ = false;
}

void SdlRenderer::draw(Engine& engine) {
    ++frame_;
    const std::uint64_t frame = engine.frameIndex();
    // The notice's time runs whether or not frames are drawn.
    if (!notice_.empty()) {
        if (!noticeStarted_) {
            noticeStarted_ = true;
            noticeEndMicros_ = engine.timeMicros() + noticeMicros_;
        } else if (engine.timeMicros() >= noticeEndMicros_) {
            notice_.clear();
        }
    }
    const bool shotDue = !nextFrameSaves_.empty() || std::any_of(screenshots_.begin(), screenshots_.end(),
                                                                 [&](const auto& s) { return s.first == frame; });
    if (!drawEveryFrame_ && !shotDue) return;

    const Viewport vp = viewport();
    engine.setScreenSize({float(vp.width), float(vp.height)});
    if (window_ && window_->hidden() && !shotDue) return;
    collect(engine, vp, next_);
    const bool damaged = window_ && window_->takeDamage();
    const bool stillTooLong = engine.clockMicros() - lastDrawnMicros_ >= kStillRedrawMicros;
    if (skipUnchanged_ && hasDrawn_ && !shotDue && !damaged && !stillTooLong && next_ == drawn_) {
        ++framesSkipped_;
        return;
    }
    execute(next_);
    saveFrames(engine, frame);
    // Last, so that no screenshot shows it.
    drawNotice(next_);
    if (window_) SDL_RenderPresent(renderer_);
    std::swap(drawn_, next_);
    hasDrawn_ = true;
    lastDrawnMicros_ = engine.clockMicros();
    ++framesDrawn_;
}

void SdlRenderer::collect(Engine& engine, const Viewport& vp, DrawList& list) {
    list.viewport = vp;
    Color sky{0.5f, 0.8f, 1.f, 1.f};
    if (Camera* cam = engine.mainCamera()) sky = cam->background;
    list.sky[0] = channel(sky.r);
    list.sky[1] = channel(sky.g);
    list.sky[2] = channel(sky.b);
    list.sky[3] = channel(sky.a);
    list.commands.clear();
    collectWorld(engine, vp, list.commands);
    collectUi(engine, vp, list.commands);
    list.notice = notice_;
}

void SdlRenderer::execute(const DrawList& list) {
    const Viewport& vp = list.viewport;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, list.sky[0], list.sky[1], list.sky[2], list.sky[3]);
    const SDL_Rect vpRect{vp.x, vp.y, vp.width, vp.height};
    // The sky replaces what is under it: a blended fill would cost the
    // software renderer a blend per pixel of the whole screen.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &vpRect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, &vpRect);
    for (const DrawCommand& c : list.commands) {
        switch (c.kind) {
        case DrawCommand::Kind::Picture: {
            SDL_Texture* t = spriteTexture(*c.sprite, c.textureWidth, c.textureHeight);
            if (!t) break;
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, c.a);
            const SDL_FRect dst{c.x, c.y, c.w, c.h};
            // The software renderer turns or mirrors through a scratch copy
            // of the whole picture; most pictures need neither.
            if (c.angle == 0 && !c.mirrored) {
                SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            } else {
                SDL_RenderCopyExF(renderer_, t, nullptr, &dst, c.angle, nullptr,
                                  c.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            }
            break;
        }
        case DrawCommand::Kind::Bar: fillRoundedRect(renderer_, {c.x, c.y, c.w, c.h}, c.radius, c); break;
        case DrawCommand::Kind::Label: {
            int w = 0, h = 0;
            SDL_Texture* t = textTexture(c, w, h);
            if (!t) break;
            SDL_SetTextureAlphaMod(t, c.a);
            float x = c.x;
            if (c.align == 1) x = c.x + (c.w - float(w)) / 2;
            if (c.align == 2) x = c.x + c.w - float(w);
            const SDL_FRect dst{x, c.y + (c.h - float(h)) / 2, float(w), float(h)};
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            break;
        }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}
void SdlRenderer::drawNotice(const DrawList& list) {
    if (list.notice.empty()) return;
    const Viewport& vp = list.viewport;
    DrawCommand label;
    label.kind = DrawCommand::Kind::Label;
    label.text = list.notice;
    label.pixelSize = std::max(8, int(std::lround(kNoticeFontSize * vp.scale)));
    label.align = 1;
    // Wrapped text comes back as wide as its wrap width, so the box would
    // span the screen: lines that fit break only at their newlines (a wrap
    // width of 0), longer ones wrap at the widest allowed.
    TTF_Font* f = font(false, label.pixelSize);
    if (!f) return;
    int widest = 0;
    for (std::size_t start = 0; start <= label.text.size();) {
        std::size_t end = label.text.find('\n', start);
        if (end == std::string::npos) end = label.text.size();
        int lineW = 0, lineH = 0;
        if (TTF_SizeUTF8(f, label.text.substr(start, end - start).c_str(), &lineW, &lineH) == 0)
            widest = std::max(widest, lineW);
        start = end + 1;
    }
    const float maxWidth = kNoticeMaxWidth * vp.scale;
    label.w = float(widest) <= maxWidth ? 0.f : maxWidth;
    int w = 0, h = 0;
    SDL_Texture* t = textTexture(label, w, h);
    if (!t) return;
    const float pad = kNoticePadding * vp.scale;
    const SDL_FRect box{float(vp.x) + (float(vp.width) - float(w)) / 2 - pad, float(vp.y) + kNoticeTop * vp.scale,
                        float(w) + 2 * pad, float(h) + 2 * pad};
    const SDL_Color fill{kNoticeBox[0], kNoticeBox[1], kNoticeBox[2], kNoticeBox[3]};
    fillRoundedRect(renderer_, box, kNoticeRadius * vp.scale, fill);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_FRect dst{box.x + pad, box.y + pad, float(w), float(h)};
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

} // namespace engine
