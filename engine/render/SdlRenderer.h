#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Viewport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlWindow;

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
    // When false, frames with no screenshot due are not drawn (headless).
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    bool screenshotFailed() const { return screenshotFailed_; }
    // Empty when the fonts were found; else what is missing.
    const std::string& fontError() const { return fontError_; }
    Viewport viewport() const;

    // Where DejaVu Sans lives on this machine, or empty (MJ_FONT_DIR first).
    static std::string findFont(const char* fileName);

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void loadFonts();
    SDL_Texture* spriteTexture(const Sprite& sprite, int width, int height);
    SDL_Texture* textTexture(const std::string& text, int pixelSize, bool bold, Color color, int wrapWidth,
                             int align, int& w, int& h);
    TTF_Font* font(bool bold, int pixelSize);
    void drawWorld(Engine& engine);
    void drawUi(Engine& engine);
    void saveScreenshot(const std::string& path, Engine& engine);

    SdlWindow* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target, owned
    std::map<std::tuple<std::string, std::size_t, int, int>, SDL_Texture*> sprites_;
    struct TextEntry {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };
    std::unordered_map<std::string, TextEntry> texts_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::string regularFontPath_, boldFontPath_, fontError_;
    std::vector<std::pair<std::uint64_t, std::string>> screenshots_;
    bool drawEveryFrame_ = true;
    bool screenshotFailed_ = false;
    std::uint64_t frame_ = 0;
};

} // namespace engine
