/*
 * Draws the engine's sprites and UI with SDL, into a window or an offscreen surface, and saves
 * chosen frames as PNG. draw controls each frame: drawWorld first, drawUi over it, then the
 * screenshots, then the present. Both passes take textures from caches, which spriteTexture fills
 * from SVG and textTexture from fonts that font opens. frame_ counts calls of draw and marks which
 * texts are in use; screenshots go by the engine's own frame index instead.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIButton.h"
#include "engine/render/UIImage.h"
#include "engine/render/UISlider.h"
#include "engine/render/UIText.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

constexpr std::size_t kMaxTextTextures = 600;
constexpr std::size_t kMaxSpriteTextures = 800;

// Clamps, then rounds to nearest: 0.5 gives 128, and anything from 1 up gives 255.
Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

void setDrawColor(SDL_Renderer* r, Color c) { SDL_SetRenderDrawColor(r, channel(c.r), channel(c.g), channel(c.b), channel(c.a)); }

void fillRoundedRect(SDL_Renderer* r, SDL_FRect rect, float radius, Color c) {
    setDrawColor(r, c);
    // Half the shorter side is the limit, so a large radius gives a pill shape and the two insets
    // of a row never cross.
    radius = std::min({radius, rect.w / 2, rect.h / 2});
    if (radius < 1) {
        SDL_RenderFillRectF(r, &rect);
        return;
    }
    // Rows of a rounded rectangle: straight middle, rounded ends.
    for (int row = 0; row < int(std::ceil(rect.h)); ++row) {
        const float y = float(row) + 0.5f;
        float inset = 0;
        // The circle equation at the middle of the row: with radius 10 the first row has y 0.5,
        // the root is about 3.1 and the inset about 6.9. The max keeps rounding errors from
        // reaching sqrt as a negative.
        if (y < radius) inset = radius - std::sqrt(std::max(0.f, radius * radius - (radius - y) * (radius - y)));
        else if (y > rect.h - radius) {
            const float d = y - (rect.h - radius);
            inset = radius - std::sqrt(std::max(0.f, radius * radius - d * d));
        }
        SDL_FRect line{rect.x + inset, rect.y + float(row), rect.w - 2 * inset, 1};
        SDL_RenderFillRectF(r, &line);
    }
}

} // namespace

// The first folder that holds the file wins, with MJ_FONT_DIR ahead of the system folders and the
// one under HOME last. Returns an empty string when none has it.
std::string SdlRenderer::findFont(const char* fileName) {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("MJ_FONT_DIR")) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    dirs.emplace_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME")) dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    for (const auto& d : dirs) {
        // With an error code, a folder that cannot be read counts as a miss instead of throwing.
        std::error_code ec;
        const auto p = d / fileName;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// The SDL renderer stays the window's: surface_ is not set here, and the destructor goes by that.
// The window must outlive this object.
SdlRenderer::SdlRenderer(SdlWindow& window) : window_(&window), renderer_(window.renderer()) { loadFonts(); }

// Takes over both the renderer and the surface; the destructor frees them.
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
    // Plain fills follow the renderer's blend mode, not a texture's, so translucent slider colours
    // depend on this.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface));
}

SdlRenderer::~SdlRenderer() {
    // Textures go before their renderer, because destroying a renderer frees its textures too.
    // Fonts likewise have to be closed before TTF_Quit.
    for (auto& [k, t] : sprites_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (surface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    if (TTF_WasInit()) TTF_Quit();
}

// A failure here is only recorded in fontError_. The paths stay empty, font then returns null and
// labels are skipped, while sprites still draw.
void SdlRenderer::loadFonts() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        fontError_ = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
    regularFontPath_ = findFont("DejaVuSans.ttf");
    boldFontPath_ = findFont("DejaVuSans-Bold.ttf");
    // Without the bold file, bold labels are drawn in the regular face.
    if (boldFontPath_.empty()) boldFontPath_ = regularFontPath_;
    if (regularFontPath_.empty())
        fontError_ = "cannot find the font DejaVuSans.ttf (install Debian's fonts-dejavu-core, "
                     "or set MJ_FONT_DIR to a folder that holds it)";
}

Viewport SdlRenderer::viewport() const {
    if (window_) return window_->viewport();
    return Viewport::fit(surface_->w, surface_->h);
}

// Several paths may be queued for the same frame; draw saves each of them.
void SdlRenderer::addScreenshot(std::uint64_t frame, std::string path) { screenshots_.emplace_back(frame, std::move(path)); }

TTF_Font* SdlRenderer::font(bool bold, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldFontPath_ : regularFontPath_;
    if (path.empty()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    // A failed open is stored as null as well, so it is not tried again for every label in every
    // frame.
    fonts_[key] = f;
    return f;
}

SDL_Texture* SdlRenderer::spriteTexture(const Sprite& sprite, int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    // The pixel size is part of the key: a sprite shown at two sizes is rasterised twice, each
    // time sharp.
    auto key = std::make_tuple(sprite.name, sprite.source.size(), width, height);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    // A full cache is emptied at once, which ends the life of textures returned earlier. Callers
    // must draw with a texture before asking for the next and must not keep it.
    if (sprites_.size() >= kMaxSpriteTextures) {
        for (auto& [k, t] : sprites_) SDL_DestroyTexture(t);
        sprites_.clear();
    }
    SDL_Texture* texture = nullptr;
    if (!sprite.source.empty()) {
        // The stream reads the sprite's own bytes without copying them. The SVG loader does not
        // close it, hence the SDL_RWclose below.
        SDL_RWops* rw = SDL_RWFromConstMem(sprite.source.data(), int(sprite.source.size()));
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height)) {
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
        SDL_RWclose(rw);
    }
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Null is stored too, so a source that fails to load is not parsed again each frame.
    sprites_[key] = texture;
    return texture;
}

// On success w and h receive the texture's size in pixels; on null they may be unchanged. Alpha is
// not part of the key, since the caller applies it when drawing.
SDL_Texture* SdlRenderer::textTexture(const std::string& text, int pixelSize, bool bold, Color color, int wrapWidth,
                                      int align, int& w, int& h) {
    char style[96];
    // The control character separates text from style. Without it "Score 1" at size 24 and "Score
    // 12" at size 4 would both begin "Score 124".
    std::snprintf(style, sizeof style, "\x1f%d%c%d/%d/%d,%d,%d", pixelSize, bold ? 'b' : 'r', wrapWidth, align,
                  channel(color.r), channel(color.g), channel(color.b));
    const std::string key = text + style;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    if (texts_.size() >= kMaxTextTextures) {
        // Drop what was not drawn this frame.
        for (auto it = texts_.begin(); it != texts_.end();) {
            // Texts already drawn in this frame stay, so the cache can pass its limit when one
            // frame shows more texts than that.
            if (it->second.lastUsed != frame_) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    TTF_Font* f = font(bold, pixelSize);
    if (!f) return nullptr;
    // Alignment is a setting of the font object, which labels of the same size and weight share,
    // so it is set before each rendering.
    TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                                                 : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), 255};
    // A wrap width of 0 breaks lines only at newlines; a negative one would turn into a huge
    // unsigned number.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, Uint32(std::max(0, wrapWidth)));
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    texts_[key] = {t, w, h, frame_};
    return t;
}

void SdlRenderer::draw(Engine& engine) {
    ++frame_;
    const std::uint64_t frame = engine.frameIndex();
    const bool shotDue = std::any_of(screenshots_.begin(), screenshots_.end(),
                                     [&](const auto& s) { return s.first == frame; });
    // When only screenshots are wanted, other frames end here, before the screen size is set or
    // anything is drawn.
    if (!drawEveryFrame_ && !shotDue) return;

    const Viewport vp = viewport();
    engine.setScreenSize({float(vp.width), float(vp.height)});
    // Black covers the whole target and the sky only the viewport, which leaves bars where the
    // shapes differ.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Color sky{0.5f, 0.8f, 1.f, 1.f};
    if (Camera* cam = engine.mainCamera()) sky = cam->background;
    setDrawColor(renderer_, sky);
    const SDL_Rect vpRect{vp.x, vp.y, vp.width, vp.height};
    SDL_RenderFillRect(renderer_, &vpRect);
    // Keeps sprites that reach past the edge out of the bars. It is lifted again after the UI.
    SDL_RenderSetClipRect(renderer_, &vpRect);
    drawWorld(engine);
    drawUi(engine);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Has to come before the present, after which the back buffer's contents are no longer
    // defined.
    for (const auto& [f, path] : screenshots_)
        if (f == frame) saveScreenshot(path, engine);
    if (window_) SDL_RenderPresent(renderer_);
}

void SdlRenderer::drawWorld(Engine& engine) {
    Camera* cam = engine.mainCamera();
    if (!cam) return;
    const Viewport vp = viewport();
    // Pixels per world unit: a viewport 720 high with orthographicSize 5 shows 10 units, so 72.
    const float ppu = float(vp.height) / (2.f * cam->orthographicSize);
    std::vector<SpriteRenderer*> list;
    for (GameObject* o : engine.objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()); sr && sr->enabled() && sr->sprite)
                list.push_back(sr);
    }
    // Stable, so sprites with equal sortingOrder keep the order of objectsInOrder.
    std::stable_sort(list.begin(), list.end(),
                     [](SpriteRenderer* a, SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* sr : list) {
        GameObject& o = sr->gameObject();
        const Vec3 p = o.position();
        const Vec3 s = o.lossyScale();
        const Vec3 e = o.eulerAngles();
        // Turning about x or y is shown as flat narrowing by the cosine: 60 degrees about y halves
        // the width.
        const float cy = std::cos(e.y * kDegToRad), cx = std::cos(e.x * kDegToRad);
        const float fullW = sr->sprite->size.x * std::fabs(s.x) * ppu;
        const float fullH = sr->sprite->size.y * std::fabs(s.y) * ppu;
        const float drawW = fullW * std::fabs(cy), drawH = fullH * std::fabs(cx);
        // Skips sprites that are tiny or seen almost edge-on.
        if (drawW < 0.5f || drawH < 0.5f) continue;
        const Vec3 sp = cam->worldToScreen(p);
        // worldToScreen counts y up from the bottom, SDL down from the top: in a 720 high viewport
        // at the top edge, 100 becomes 620.
        const float cxPx = float(vp.x) + sp.x, cyPx = float(vp.y) + float(vp.height) - sp.y;
        // Asks for the size before narrowing, so a sprite turning about y reuses one texture
        // instead of making one per angle.
        SDL_Texture* t = spriteTexture(*sr->sprite, int(std::lround(fullW)), int(std::lround(fullH)));
        if (!t) continue;
        // The tint stays on the cached texture, which other objects may share, so it is set before
        // every copy.
        SDL_SetTextureColorMod(t, channel(sr->color.r), channel(sr->color.g), channel(sr->color.b));
        SDL_SetTextureAlphaMod(t, channel(sr->color.a));
        const SDL_FRect dst{cxPx - drawW / 2, cyPx - drawH / 2, drawW, drawH};
        // A negative x scale and a view from behind each mirror the picture; together they cancel
        // out.
        const bool mirrored = (s.x < 0) != (cy < 0);
        // SDL turns clockwise for positive angles, hence the minus.
        SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -e.z, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
}

// There is no sorting here: objects are painted in objectsInOrder, later ones on top, and within
// an object the image comes first, then the slider, then the text.
void SdlRenderer::drawUi(Engine& engine) {
    const Viewport vp = viewport();
    // Layout and output both have y pointing down, so scaling and shifting are enough: at scale
    // 1.5 and no offset, x 100 lands on 150.
    auto toOutput = [&](Rect r) {
        return SDL_FRect{float(vp.x) + r.x * vp.scale, float(vp.y) + r.y * vp.scale, r.width * vp.scale,
                         r.height * vp.scale};
    };
    for (GameObject* o : engine.objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        auto* rt = o->getComponent<RectTransform>();
        if (!rt) continue;
        auto* button = o->getComponent<UIButton>();
        Rect r = rt->screenRect();
        float shade = 1.f, alpha = 1.f;
        if (button && button->enabled()) {
            if (!button->interactable) {
                shade = 0.6f;
                alpha = 0.55f;
            } else if (button->isPressed()) {
                shade = 0.8f;
                // Three layout units, applied to the local copy before anything is drawn, so
                // image, slider and label sink together while the RectTransform keeps its
                // position.
                r.y += 3;
            }
        }
        if (auto* img = o->getComponent<UIImage>(); img && img->enabled() && img->sprite) {
            const SDL_FRect dst = toOutput(r);
            if (SDL_Texture* t = spriteTexture(*img->sprite, int(std::lround(dst.w)), int(std::lround(dst.h)))) {
                SDL_SetTextureColorMod(t, channel(img->color.r * shade), channel(img->color.g * shade),
                                       channel(img->color.b * shade));
                SDL_SetTextureAlphaMod(t, channel(img->color.a * alpha));
                SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            }
        }
        if (auto* slider = o->getComponent<UISlider>(); slider && slider->enabled()) {
            const SDL_FRect dst = toOutput(r);
            const float radius = dst.h / 2;
            fillRoundedRect(renderer_, dst, radius, slider->trackColor);
            // The margin around the fill grows with the track: a height of 40 pixels gives 6, and
            // small tracks keep at least 2.
            const float inset = std::max(2.f, dst.h * 0.15f);
            SDL_FRect fill{dst.x + inset, dst.y + inset, (dst.w - 2 * inset) * slider->fraction(), dst.h - 2 * inset};
            // At fraction 0 only the track is visible.
            if (fill.w >= 1) fillRoundedRect(renderer_, fill, fill.h / 2, slider->fillColor);
        }
        if (auto* label = o->getComponent<UIText>(); label && label->enabled() && !label->text.empty()) {
            const SDL_FRect box = toOutput(r);
            const int align = label->align == TextAlign::Left ? 0 : label->align == TextAlign::Center ? 1 : 2;
            int w = 0, h = 0;
            Color c = label->color;
            c.r *= shade;
            c.g *= shade;
            c.b *= shade;
            // The shade is rendered into the text and makes a separate cache entry, while alpha is
            // applied to the finished texture, so fading a label needs no new ones. The font size
            // is scaled first, so glyphs are rendered at their final size.
            SDL_Texture* t = textTexture(label->text, int(std::lround(label->fontSize * vp.scale)), label->bold, c,
                                         int(box.w), align, w, h);
            if (!t) continue;
            SDL_SetTextureAlphaMod(t, channel(label->color.a * alpha));
            // The alignment inside the texture only places lines relative to each other. The
            // texture can be narrower than the box, so it is aligned once more as a whole.
            float x = box.x;
            if (align == 1) x = box.x + (box.w - float(w)) / 2;
            if (align == 2) x = box.x + box.w - float(w);
            // Centred vertically; text taller than the box sticks out equally above and below.
            const SDL_FRect dst{x, box.y + (box.h - float(h)) / 2, float(w), float(h)};
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
        }
    }
}

// Saves the viewport without the bars. A failure is logged and sets screenshotFailed_, and the
// frame carries on.
void SdlRenderer::saveScreenshot(const std::string& path, Engine& engine) {
    const Viewport vp = viewport();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, vp.width, vp.height, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect area{vp.x, vp.y, vp.width, vp.height};
    // Each step runs only if the one before succeeded, so SDL_GetError below describes the step
    // that failed.
    bool ok = shot && SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    ok = ok && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) {
        screenshotFailed_ = true;
        engine.log().error("cannot save the screenshot " + path + ": " + SDL_GetError());
    }
    if (shot) SDL_FreeSurface(shot);
}

} // namespace engine
