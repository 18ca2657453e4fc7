#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIButton.h"
#include "engine/render/UIImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace engine;

namespace {

// Left half red, right half blue, top strip green: every flip and turn shows.
const char* kMarker = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="0" y="0" width="32" height="64" fill="#ff0000"/>
  <rect x="32" y="0" width="32" height="64" fill="#0000ff"/>
  <rect x="0" y="0" width="64" height="12" fill="#00ff00"/>
</svg>)";
const char* kWhite = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">
  <rect width="8" height="8" fill="#ffffff"/></svg>)";

struct Rgb {
    int r, g, b;
};

class Drawing : public ::testing::Test {
protected:
    Engine engine;
    SdlRenderer* renderer = nullptr;
    std::filesystem::path png;

    void SetUp() override {
        auto r = SdlRenderer::offscreen();
        ASSERT_TRUE(r);
        renderer = r.get();
        engine.setRenderer(std::move(r));
        GameObject& cam = engine.createObject("camera");
        cam.addComponent<Camera>().background = {0, 0, 0, 1};
        png = std::filesystem::temp_directory_path() / ("mj-draw-" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override { std::filesystem::remove(png); }

    SpriteRenderer& sprite(const char* svg, Vec3 at, Vec2 size, int order = 0) {
        auto& sr = engine.createObject("s").addComponent<SpriteRenderer>();
        sr.sprite = makeSprite("marker" + std::to_string(order), size, svg);
        sr.sortingOrder = order;
        sr.gameObject().setPosition(at);
        return sr;
    }
    // Draws one frame and reads back pixels in reference coordinates.
    SDL_Surface* frame() {
        renderer->addScreenshot(engine.frameIndex() + 1, png.string());
        engine.runFrame();
        SDL_Surface* s = IMG_Load(png.string().c_str());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        return argb;
    }
    static Rgb at(SDL_Surface* s, int x, int y) {
        const Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // The world point (x, y) in screenshot pixels: 72 pixels a unit, origin at the centre.
    static int px(float x) { return int(640 + x * 72); }
    static int py(float y) { return int(360 - y * 72); }
};

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBlue(Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; }
bool isGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isBlack(Rgb c) { return c.r < 30 && c.g < 30 && c.b < 30; }

} // namespace

TEST_F(Drawing, ScaleMirrorsRotationTurnsAndDisabledHides) {
    sprite(kMarker, {-4, 2, 0}, {2, 2});
    SpriteRenderer& mirrored = sprite(kMarker, {0, 2, 0}, {2, 2});
    mirrored.gameObject().setLocalScale({-1, 1, 1});
    SpriteRenderer& turned = sprite(kMarker, {4, 2, 0}, {2, 2});
    turned.gameObject().setEulerAngles({0, 0, 180});
    SpriteRenderer& hidden = sprite(kMarker, {0, -2, 0}, {2, 2});
    hidden.setEnabled(false);
    SDL_Surface* s = frame();
    EXPECT_TRUE(isRed(at(s, px(-4.5f), py(1.5f))));
    EXPECT_TRUE(isBlue(at(s, px(-3.5f), py(1.5f))));
    EXPECT_TRUE(isGreen(at(s, px(-4), py(2.9f)))) << "the top is up";
    EXPECT_TRUE(isBlue(at(s, px(-0.5f), py(1.5f)))) << "a negative x scale mirrors";
    EXPECT_TRUE(isRed(at(s, px(0.5f), py(1.5f))));
    EXPECT_TRUE(isGreen(at(s, px(0), py(2.9f))));
    EXPECT_TRUE(isBlue(at(s, px(3.5f), py(2.5f)))) << "half a turn puts the right half on the left";
    EXPECT_TRUE(isGreen(at(s, px(4), py(1.1f)))) << "and the top at the bottom";
    EXPECT_TRUE(isBlack(at(s, px(0), py(-2)))) << "a disabled renderer draws nothing";
    SDL_FreeSurface(s);
}

TEST_F(Drawing, HigherSortingOrdersDrawOnTopWhateverTheCreationOrder) {
    sprite(kMarker, {0, 0, 0}, {2, 2}, 5);
    SpriteRenderer& under = sprite(kWhite, {0, 0, 0}, {3, 3}, 1);
    SDL_Surface* s = frame();
    EXPECT_TRUE(isRed(at(s, px(-0.5f), py(-0.5f))));
    under.sortingOrder = 9;
    SDL_FreeSurface(s);
    s = frame();
    const Rgb c = at(s, px(-0.5f), py(-0.5f));
    EXPECT_TRUE(c.r > 240 && c.g > 240 && c.b > 240);
    SDL_FreeSurface(s);
}

TEST_F(Drawing, ButtonsLookDimWhenTheyCannotBePressed) {
    GameObject& o = engine.createObject("button");
    auto& img = o.addComponent<UIImage>();
    img.sprite = makeSprite("white", {1, 1}, kWhite);
    img.rect().position = {100, 100};
    img.rect().size = {100, 100};
    auto& b = o.addComponent<UIButton>();
    SDL_Surface* s = frame();
    const Rgb lit = at(s, 150, 150);
    SDL_FreeSurface(s);
    b.interactable = false;
    s = frame();
    const Rgb dim = at(s, 150, 150);
    SDL_FreeSurface(s);
    EXPECT_GT(lit.r, 240);
    EXPECT_LT(dim.r, lit.r - 60);
    EXPECT_TRUE(isBlack(at(s = frame(), 50, 50))) << "outside its rectangle nothing is drawn";
    SDL_FreeSurface(s);
}
