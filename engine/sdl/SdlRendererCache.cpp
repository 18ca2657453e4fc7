// The textures the renderer keeps: each picture rasterised once per drawn
// size, each label once per text and style.
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Fonts, picture textures and text textures are each looked up by a key and made only when the key
// is new. A texture's entry carries the number of the frame that last used it, frame_, which
// draw() advances, and a full cache drops entries with an older number before it adds one. The
// caches own what they return, so callers set tint or alpha before a copy but never destroy a
// texture; null means there is nothing to draw.
constexpr std::size_t kMaxTextTextures = 600;
constexpr std::size_t kMaxSpriteTextures = 800;

} // namespace

TTF_Font* SdlRenderer::font(bool bold, int pixelSize) {
    // Clamped before the key is made, so sizes 2 and 4 share one open font.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldFontPath_ : regularFontPath_;
    if (path.empty()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    // A failed open is stored as null too, so the file is not tried again on each call.
    fonts_[key] = f;
    return f;
}

Vec2 SdlRenderer::lineSize(const std::string& text, float fontSize, bool bold) {
    TTF_Font* f = font(bold, int(std::lround(fontSize)));
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {};
    return {float(w), float(h)};
}

SDL_Texture* SdlRenderer::spriteTexture(const Sprite& sprite, int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    // The key uses the clamped size, the same one the picture is rasterised at.
    auto key = std::make_tuple(sprite.name, sprite.source.size(), width, height);
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    // The limit is soft: when all 800 entries were used this frame, none goes and the map grows. A
    // picture later in this frame's list still has its old number, so it can be dropped here and
    // rasterised again.
    if (sprites_.size() >= kMaxSpriteTextures) {
        // Drop what was not drawn this frame (sizes left behind by a resize).
        for (auto it = sprites_.begin(); it != sprites_.end();) {
            if (it->second.lastUsed != frame_) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = sprites_.erase(it);
            } else {
                ++it;
            }
        }
    }
    SDL_Texture* texture = nullptr;
    if (!sprite.source.empty()) {
        // This reads the sprite's own text without copying it, so the text must stay alive until
        // the close below.
        SDL_RWops* rw = SDL_RWFromConstMem(sprite.source.data(), int(sprite.source.size()));
        ++spritesRasterised_;
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height)) {
            // The loader keeps the picture's own shape (a 2:1 hill comes back
            // 720 x 360 for 936 x 360); the layout stretches it. Stretched
            // here once, it is drawn pixel for pixel every frame after,
            // instead of being stretched again in each one.
            if (s->w != width || s->h != height) {
                // The stretch needs both surfaces in the same pixel format. If it fails, the
                // unstretched picture is kept and the draw call scales it.
                SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, s->format->format);
                if (exact && SDL_SoftStretchLinear(s, nullptr, exact, nullptr) == 0) {
                    SDL_FreeSurface(s);
                    s = exact;
                } else if (exact) {
                    SDL_FreeSurface(exact);
                }
            }
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
        SDL_RWclose(rw);
    }
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Failures are stored as null as well, so a broken picture is not parsed again every frame.
    sprites_[key] = {texture, frame_};
    return texture;
}

SDL_Texture* SdlRenderer::textTexture(const DrawCommand& label, int& w, int& h) {
    // The fraction is cut off, so widths 300.2 and 300.9 share a texture; 0 breaks lines only at
    // newlines.
    const int wrapWidth = int(label.w);
    char style[96];
    // Alpha is left out because callers set it on the texture, so a fading label keeps one entry.
    // "Go" at size 22, bold, unwrapped, centred and white ends in 22b0/1/255,255,255.
    std::snprintf(style, sizeof style, "\x1f%d%c%d/%d/%d,%d,%d", label.pixelSize, label.bold ? 'b' : 'r', wrapWidth,
                  label.align, label.r, label.g, label.b);
    const std::string key = label.text + style;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    if (texts_.size() >= kMaxTextTextures) {
        // Drop what was not drawn this frame.
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.lastUsed != frame_) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    TTF_Font* f = font(label.bold, label.pixelSize);
    if (!f) return nullptr;
    // Alignment is a setting of the font, which labels share, so it is set again before each
    // rendering.
    TTF_SetFontWrappedAlign(f, label.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : label.align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                  : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color c{label.r, label.g, label.b, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, label.text.c_str(), c, Uint32(std::max(0, wrapWidth)));
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    texts_[key] = {t, w, h, frame_};
    return t;
}

} // namespace engine
