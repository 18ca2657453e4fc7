#include "engine/sdl/SdlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/render/UISlider.h"
#include "engine/render/UIText.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace engine {

namespace {

constexpr std::size_t kMaxTextTextures = 600;

// Encoded in memory, then written by us: see PngFile.
std::string savePng(SDL_Surface* surface, const std::string& path, const SdlRenderer::FrameWriter& write) {
    std::string error;
    const PngFile::Bytes png = PngFile::encode(surface, error);
    if (!error.empty()) return error;
    return write ? write(png) : PngFile::replace(path, png);
}
constexpr std::size_t kMaxSpriteTextures = 800;

Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

template <class Rgba>
void fillRoundedRect(SDL_Renderer* r, SDL_FRect rect, float radius, const Rgba& c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    radius = std::min({radius, rect.w / 2, rect.h / 2});
    if (radius < 1) {
        SDL_RenderFillRectF(r, &rect);
        return;
    }
    // Rows of a rounded rectangle: straight middle, rounded ends.
    for (int row = 0; row < int(std::ceil(rect.h)); ++row) {
        const float y = float(row) + 0.5f;
        float inset = 0;
        if (y < radius) inset = radius - std::sqrt(std::max(0.f, radius * radius - (radius - y) * (radius - y)));
        else if (y > rect.h - radius) {
            const float d = y - (rect.h - radius);
            inset = radius - std::sqrt(std::max(0.f, radius * radius - d * d));
        }
        SDL_FRect line{rect.x + inset, rect.y + float(row), rect.w - 2 * inset, 1};
        SDL_RenderFillRectF(r, &line);
    }
}

// A picture drawn at the size its texture was made at goes on whole pixels,
// at that size: the software renderer cuts float rectangles down to whole
// ones, and one pixel less than the texture is a stretch in every frame.
template <class Command>
void snapToTexture(Command& c) {
    if (std::fabs(c.w - float(c.textureWidth)) >= 1.f || std::fabs(c.h - float(c.textureHeight)) >= 1.f) return;
    const float cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    c.w = float(c.textureWidth);
    c.h = float(c.textureHeight);
    c.x = std::round(cx - c.w / 2);
    c.y = std::round(cy - c.h / 2);
}

} // namespace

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
    if (TTF_WasInit()) TTF_Quit();
}

void SdlRenderer::loadFonts() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        fontError_ = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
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

void SdlRenderer::showNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeMicros_ = std::int64_t(std::max(0.0, seconds) * 1e6);
    noticeStarted_ = false;
}

TTF_Font* SdlRenderer::font(bool bold, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldFontPath_ : regularFontPath_;
    if (path.empty()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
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
    auto key = std::make_tuple(sprite.name, sprite.source.size(), width, height);
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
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
        SDL_RWops* rw = SDL_RWFromConstMem(sprite.source.data(), int(sprite.source.size()));
        ++spritesRasterised_;
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height)) {
            // The loader keeps the picture's own shape (a 2:1 hill comes back
            // 720 x 360 for 936 x 360); the layout stretches it. Stretched
            // here once, it is drawn pixel for pixel every frame after,
            // instead of being stretched again in each one.
            if (s->w != width || s->h != height) {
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
    sprites_[key] = {texture, frame_};
    return texture;
}

SDL_Texture* SdlRenderer::textTexture(const DrawCommand& label, int& w, int& h) {
    const int wrapWidth = int(label.w);
    char style[96];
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

void SdlRenderer::collectWorld(Engine& engine, const Viewport& vp, std::vector<DrawCommand>& out) {
    Camera* cam = engine.mainCamera();
    if (!cam) return;
    const float ppu = float(vp.height) / (2.f * cam->orthographicSize);
    std::vector<SpriteRenderer*>& list = sortScratch_;
    list.clear();
    for (SpriteRenderer* sr : engine.spriteRenderers())
        if (sr->enabled() && sr->sprite && sr->gameObject().activeInHierarchy()) list.push_back(sr);
    std::stable_sort(list.begin(), list.end(),
                     [](SpriteRenderer* a, SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* sr : list) {
        GameObject& o = sr->gameObject();
        const Vec3 p = o.position();
        const Vec3 s = o.lossyScale();
        const Vec3 e = o.eulerAngles();
        const float cy = std::cos(e.y * kDegToRad), cx = std::cos(e.x * kDegToRad);
        const float fullW = sr->sprite->size.x * std::fabs(s.x) * ppu;
        const float fullH = sr->sprite->size.y * std::fabs(s.y) * ppu;
        const float drawW = fullW * std::fabs(cy), drawH = fullH * std::fabs(cx);
        if (drawW < 0.5f || drawH < 0.5f) continue;
        const Vec3 sp = cam->worldToScreen(p);
        const float cxPx = float(vp.x) + sp.x, cyPx = float(vp.y) + float(vp.height) - sp.y;
        DrawCommand& c = out.emplace_back();
        c.kind = DrawCommand::Kind::Picture;
        c.sprite = sr->sprite;
        c.textureWidth = int(std::lround(fullW));
        c.textureHeight = int(std::lround(fullH));
        c.x = cxPx - drawW / 2;
        c.y = cyPx - drawH / 2;
        c.w = drawW;
        c.h = drawH;
        c.angle = -e.z;
        c.mirrored = (s.x < 0) != (cy < 0);
        snapToTexture(c);
        c.r = channel(sr->color.r);
        c.g = channel(sr->color.g);
        c.b = channel(sr->color.b);
        c.a = channel(sr->color.a);
    }
}

void SdlRenderer::collectUi(Engine& engine, const Viewport& vp, std::vector<DrawCommand>& out) {
    auto toOutput = [&](Rect r) {
        return SDL_FRect{float(vp.x) + r.x * vp.scale, float(vp.y) + r.y * vp.scale, r.width * vp.scale,
                         r.height * vp.scale};
    };
    auto place = [](DrawCommand& c, SDL_FRect r) {
        c.x = r.x;
        c.y = r.y;
        c.w = r.w;
        c.h = r.h;
    };
    const GameObject* previous = nullptr;
    for (RectTransform* rt : engine.rectTransforms()) {
        // An object's first RectTransform places its UI; the list holds an
        // object's ones side by side.
        GameObject* o = &rt->gameObject();
        if (o == previous) continue;
        previous = o;
        if (!o->activeInHierarchy()) continue;
        auto* button = o->getComponent<UIButton>();
        Rect r = rt->screenRect();
        float shade = 1.f, alpha = 1.f;
        if (button && button->enabled()) {
            if (!button->interactable) {
                shade = 0.6f;
                alpha = 0.55f;
            } else if (button->isPressed()) {
                shade = 0.8f;
                r.y += 3;
            }
        }
        if (auto* img = o->getComponent<UIImage>(); img && img->enabled() && img->sprite) {
            const SDL_FRect dst = toOutput(r);
            DrawCommand& c = out.emplace_back();
            c.kind = DrawCommand::Kind::Picture;
            c.sprite = img->sprite;
            c.textureWidth = int(std::lround(dst.w));
            c.textureHeight = int(std::lround(dst.h));
            place(c, dst);
            snapToTexture(c);
            c.r = channel(img->color.r * shade);
            c.g = channel(img->color.g * shade);
            c.b = channel(img->color.b * shade);
            c.a = channel(img->color.a * alpha);
        }
        if (auto* slider = o->getComponent<UISlider>(); slider && slider->enabled()) {
            const SDL_FRect dst = toOutput(r);
            auto bar = [&](SDL_FRect at, float radius, Color color) {
                DrawCommand& c = out.emplace_back();
                c.kind = DrawCommand::Kind::Bar;
                place(c, at);
                c.radius = radius;
                c.r = channel(color.r);
                c.g = channel(color.g);
                c.b = channel(color.b);
                c.a = channel(color.a);
            };
            bar(dst, dst.h / 2, slider->trackColor);
            const float inset = std::max(2.f, dst.h * 0.15f);
            SDL_FRect fill{dst.x + inset, dst.y + inset, (dst.w - 2 * inset) * slider->fraction(), dst.h - 2 * inset};
            if (fill.w >= 1) bar(fill, fill.h / 2, slider->fillColor);
        }
        if (auto* label = o->getComponent<UIText>(); label && label->enabled() && !label->text.empty()) {
            DrawCommand& c = out.emplace_back();
            c.kind = DrawCommand::Kind::Label;
            place(c, toOutput(r));
            c.text = label->text;
            c.pixelSize = int(std::lround(label->fontSize * vp.scale));
            c.bold = label->bold;
            c.align = label->align == TextAlign::Left ? 0 : label->align == TextAlign::Center ? 1 : 2;
            c.r = channel(label->color.r * shade);
            c.g = channel(label->color.g * shade);
            c.b = channel(label->color.b * shade);
            c.a = channel(label->color.a * alpha);
        }
    }
    // The focus ring goes over everything so no sibling can hide it: a dark
    // edge around a bright band reads on light and dark art alike.
    if (UIButton* focused = engine.ui().focused()) {
        const SDL_FRect b = toOutput(focused->rect().screenRect());
        const float gap = kFocusRingGap * vp.scale;
        const float band = std::max(2.f, std::round(kFocusRingWidth * vp.scale));
        const float edge = std::max(1.f, std::round(kFocusRingEdge * vp.scale));
        auto ring = [&](float inset, float width, const std::uint8_t (&rgb)[3]) {
            const SDL_FRect o{b.x - gap - inset - width, b.y - gap - inset - width, b.w + 2 * (gap + inset + width),
                              b.h + 2 * (gap + inset + width)};
            const SDL_FRect sides[4] = {{o.x, o.y, o.w, width},
                                        {o.x, o.y + o.h - width, o.w, width},
                                        {o.x, o.y + width, width, o.h - 2 * width},
                                        {o.x + o.w - width, o.y + width, width, o.h - 2 * width}};
            for (const SDL_FRect& side : sides) {
                DrawCommand& c = out.emplace_back();
                c.kind = DrawCommand::Kind::Bar;
                place(c, side);
                c.r = rgb[0];
                c.g = rgb[1];
                c.b = rgb[2];
            }
        };
        ring(-edge, band + 2 * edge, kFocusRingEdgeColour);
        ring(0, band, kFocusRingColour);
    }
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
