#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Viewport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class GameObject;
class SdlWindow;
class SpriteRenderer;
class UIButton;
struct Rect;

// Draws the world through the main camera and the UI over it, with SDL.
// Sprites are SVG texts rasterised at the size they are drawn at; labels use
// DejaVu Sans. The same code draws into a window or, headless, into a
// surface in memory, so screenshots are exact either way.
class SdlRenderer : public Renderer {
public:
    // Draws into a window.
    explicit SdlRenderer(SdlWindow& window);
    // Draws into a 1280 x 720 surface in memory (no window, no video driver).
    static std::unique_ptr<SdlRenderer> offscreen(int width = 1280, int height = 720);
    ~SdlRenderer() override;

    void draw(Engine& engine) override;

    // Save the frame with this index as a PNG, after it is drawn.
    void addScreenshot(std::uint64_t frame, std::string path);
    // Save the next frame drawn as a PNG (the notice is not in it); the frame
    // is drawn even when nothing changed. Its pixels are read at once and the
    // file is written on a thread of its own, since compressing a whole
    // frame takes several frames' time; takeSavedFrames() reports it when
    // the file is complete. The PNG is put at `path` (see PngFile::replace),
    // or, given `write`, handed to it on that thread: it answers why the
    // bytes could not be written, or nothing.
    using FrameWriter = std::function<std::string(const std::vector<unsigned char>& png)>;
    void saveNextFrame(std::string path, FrameWriter write = {});
    struct SavedFrame {
        std::string path; // as given to saveNextFrame
        std::string error; // empty when the PNG was written
    };
    // The frames saved for saveNextFrame whose files are complete, each once.
    std::vector<SavedFrame> takeSavedFrames();
    // Blocks until every frame asked for and drawn has been written.
    void waitForSaves();

    // A line or two drawn over every screen, centred near the top, for this
    // many seconds of frame time (the real clock in a window). A new notice
    // replaces the one showing.
    void showNotice(std::string text, double seconds);
    // The notice showing now, or empty.
    const std::string& notice() const { return notice_; }
    // Off screen, the picture as last drawn, notice and all; null in a window.
    const SDL_Surface* offscreenPicture() const { return surface_; }
    // When false, frames with no screenshot due are not drawn (headless).
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    // When true, a frame that would draw exactly what the last drawn frame
    // drew is not drawn again (a still screen costs little). Screenshot
    // frames, frames after the window was uncovered or resized, and one frame
    // a second are drawn all the same.
    void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesSkipped() const { return framesSkipped_; }
    // Pictures rasterised so far: each picture once per drawn size, so an
    // animation costs its frames once, not once per shown frame.
    std::uint64_t spritesRasterised() const { return spritesRasterised_; }
    bool screenshotFailed() const { return screenshotFailed_; }
    // Empty when the fonts were found; else what is missing.
    const std::string& fontError() const { return fontError_; }
    Viewport viewport() const;

    // How wide and high `text` is on one line, in the 1280 x 720 reference
    // layout, at a label's font size; zero without the font. A label's text
    // wider than its rectangle wraps onto more lines.
    Vec2 lineSize(const std::string& text, float fontSize, bool bold);

    // Where DejaVu Sans lives on this machine, or empty (MJ_FONT_DIR first).
    static std::string findFont(const char* fileName);

    // A still screen is drawn again this often, in case the window system
    // spoilt the picture without saying so.
    static constexpr std::int64_t kStillRedrawMicros = 1000000;

    // The ring around the focused button, in reference pixels outside it.
    static constexpr float kFocusRingGap = 4, kFocusRingWidth = 5, kFocusRingEdge = 2;
    static constexpr std::uint8_t kFocusRingColour[3] = {255, 214, 0};
    static constexpr std::uint8_t kFocusRingEdgeColour[3] = {20, 30, 60};

    // The notice: white text in a dark, nearly opaque rounded box, in
    // reference pixels.
    static constexpr float kNoticeFontSize = 22, kNoticePadding = 14, kNoticeTop = 24, kNoticeRadius = 12;
    static constexpr float kNoticeMaxWidth = 1100;
    static constexpr std::uint8_t kNoticeBox[4] = {20, 24, 36, 230};

private:
    // One thing a frame draws, with everything that decides its pixels, so
    // that two frames compare equal exactly when they draw the same picture.
    // Sprites are compared by identity: a Sprite never changes, and the list
    // holds it, so an equal pointer is the same picture.
    struct DrawCommand {
        enum class Kind : std::uint8_t { Picture, Label, Bar };
        Kind kind = Kind::Picture;
        SpriteRef sprite;
        int textureWidth = 0, textureHeight = 0;
        float x = 0, y = 0, w = 0, h = 0; // destination; a label's box; a bar
        float angle = 0;
        bool mirrored = false;
        std::uint8_t r = 255, g = 255, b = 255, a = 255; // tint, text or fill colour
        float radius = 0;
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        int align = 0;
        friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
    };
    struct DrawList {
        Viewport viewport;
        std::uint8_t sky[4] = {0, 0, 0, 0};
        std::vector<DrawCommand> commands;
        std::string notice;
        bool operator==(const DrawList& o) const {
            return viewport.x == o.viewport.x && viewport.y == o.viewport.y && viewport.width == o.viewport.width &&
                   viewport.height == o.viewport.height && viewport.scale == o.viewport.scale &&
                   std::equal(sky, sky + 4, o.sky) && commands == o.commands && notice == o.notice;
        }
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void loadFonts();
    SDL_Texture* spriteTexture(const Sprite& sprite, int width, int height);
    SDL_Texture* textTexture(const DrawCommand& label, int& w, int& h);
    TTF_Font* font(bool bold, int pixelSize);
    void collect(Engine& engine, const Viewport& vp, DrawList& list);
    void collectWorld(Engine& engine, const Viewport& vp, std::vector<DrawCommand>& out);
    void collectUi(Engine& engine, const Viewport& vp, std::vector<DrawCommand>& out);
    // One object's picture, slider and label, shaded by its button's state.
    static void collectUiObject(GameObject& object, Rect rect, const Viewport& vp, std::vector<DrawCommand>& out);
    static void collectFocusRing(UIButton& focused, const Viewport& vp, std::vector<DrawCommand>& out);
    void execute(const DrawList& list);
    void drawNotice(const DrawList& list);
    // The screenshots due this frame and the frames asked for next, from the
    // picture just drawn.
    void saveFrames(Engine& engine, std::uint64_t frame);
    // The viewport's pixels as drawn so far, or null with the error set.
    SDL_Surface* readFrame(std::string& error);
    // Empty when saved; else why not.
    std::string saveScreenshot(const std::string& path);

    SdlWindow* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target, owned
    struct SpriteEntry {
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };
    // One texture per picture and drawn size, so each scenery piece is
    // rasterised once and can move (scroll) without being drawn again.
    std::map<std::tuple<std::string, std::size_t, int, int>, SpriteEntry> sprites_;
    struct TextEntry {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };
    std::unordered_map<std::string, TextEntry> texts_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::string regularFontPath_, boldFontPath_, fontError_;
    bool fontLibraryHeld_ = false;
    std::vector<std::pair<std::uint64_t, std::string>> screenshots_;
    std::vector<std::pair<std::string, FrameWriter>> nextFrameSaves_;
    std::vector<SavedFrame> savedFrames_;
    struct Writing {
        std::string path;
        std::future<std::string> error;
    };
    std::vector<Writing> writing_;
    std::string notice_;
    std::int64_t noticeMicros_ = 0;
    // Set when the notice's time starts: at the first frame that sees it.
    bool noticeStarted_ = false;
    std::int64_t noticeEndMicros_ = 0;
    bool drawEveryFrame_ = true;
    bool skipUnchanged_ = false;
    DrawList drawn_, next_;
    std::vector<SpriteRenderer*> sortScratch_;
    bool hasDrawn_ = false;
    std::int64_t lastDrawnMicros_ = 0;
    std::uint64_t framesDrawn_ = 0, framesSkipped_ = 0;
    std::uint64_t spritesRasterised_ = 0;
    bool screenshotFailed_ = false;
    std::uint64_t frame_ = 0;
};

} // namespace engine
