/*
 * Draws small scenes with the SDL renderer offscreen and judges the result by pixel colours and by
 * the renderer's own counters. Tests on the Drawing fixture add sprites, buttons or notices, run
 * frames, then read colours from a saved PNG or straight from the renderer's offscreen surface.
 * Tests on StillScene turn on the skipping of unchanged frames and compare the drawn and skipped
 * counts before and after something happens. The engine owns the renderer once setRenderer has
 * taken it, so the raw pointers kept beside it are borrowed. Time advances only through runFrame,
 * which is why durations are counted in frames.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/render/UISlider.h"
#include "engine/render/UIText.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Left half red, right half blue, top strip green: every flip and turn shows.
const char* kMarker = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="0" y="0" width="32" height="64" fill="#ff0000"/>
  <rect x="32" y="0" width="32" height="64" fill="#0000ff"/>
  <rect x="0" y="0" width="64" height="12" fill="#00ff00"/>
</svg>)";
// White is full in all three channels, so dimming shows as a drop in red, and it passes none of
// the red, green and blue checks made for the marker.
const char* kWhite = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">
  <rect width="8" height="8" fill="#ffffff"/></svg>)";

// Channels run from 0 to 255 but are held as int, so differences such as lit.r - 60 or c.r minus a
// box colour can go below zero without wrapping.
struct Rgb {
    int r, g, b;
};

// gtest builds a new fixture object for each test, so every test starts with its own engine and
// renderer, and counts such as spritesRasterised begin afresh.
class Drawing : public ::testing::Test {
protected:
    Engine engine;
    SdlRenderer* renderer = nullptr;
    testsupport::TempFolder scratch{"mj-draw"};
    // Initialised from scratch, so it must stay declared after it: members are built in the order
    // of their declaration.
    std::filesystem::path png = scratch.file("frame.png");

    void SetUp() override {
        auto r = SdlRenderer::offscreen();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use renderer
        // without checking it for null.
        ASSERT_TRUE(r);
        // The pointer has to be taken before the move on the next line, which leaves r empty.
        renderer = r.get();
        engine.setRenderer(std::move(r));
        GameObject& cam = engine.createObject("camera");
        // Opaque black, so that isBlack can stand for "nothing was drawn here" in the tests below.
        cam.addComponent<Camera>().background = {0, 0, 0, 1};
    }

    // Both the position and the size are in world units: a size of {2, 2} at {-4, 2, 0} covers x
    // from -5 to -3 and y from 1 to 3. The engine keeps the component; the returned reference lets
    // a test turn, mirror or hide it before calling frame().
    SpriteRenderer& sprite(const char* svg, Vec3 at, Vec2 size, int order = 0) {
        auto& sr = engine.createObject("s").addComponent<SpriteRenderer>();
        sr.sprite = makeSprite("marker" + std::to_string(order), size, svg);
        sr.sortingOrder = order;
        sr.gameObject().setPosition(at);
        return sr;
    }
    // Draws one frame and reads back pixels in reference coordinates.
    SDL_Surface* frame() {
        // Frames are numbered from 1, so the next one to run is frameIndex() + 1. The request must
        // come before runFrame, and each call writes over the same PNG.
        renderer->addScreenshot(engine.frameIndex() + 1, png.string());
        engine.runFrame();
        SDL_Surface* s = IMG_Load(png.string().c_str());
        // The loaded PNG may have another pixel layout, while at() counts on four bytes a pixel
        // with red in bits 16 to 23. The conversion makes a second surface, so the first is freed
        // here and the caller must free the one returned.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        return argb;
    }
    // Pitch is the length of a row in bytes, so pitch / 4 is the step between rows in pixels: with
    // a pitch of 5120, pixel (3, 2) is at index 2 * 1280 + 3 = 2563. There is no range check, so
    // the point must lie inside the surface.
    static Rgb at(SDL_Surface* s, int x, int y) {
        const Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // The world point (x, y) in screenshot pixels: 72 pixels a unit, origin at the centre.
    static int px(float x) { return int(640 + x * 72); }
    // World y goes up and pixel rows go down, hence the minus. For example py(1.5) is 360 - 108 =
    // 252, above the middle row, and py(-2) is 504, below it.
    static int py(float y) { return int(360 - y * 72); }
};

// The wide margins let a slightly blended or rounded colour pass, while a mix of two marker
// colours still fails.
bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBlue(Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; }
bool isGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isBlack(Rgb c) { return c.r < 30 && c.g < 30 && c.b < 30; }

} // namespace

// The green strip is 12 of 64 rows, or 0.375 of a sprite 2 units high. On an upright sprite
// centred at y = 2 it covers 2.625 to 3, so 2.9 hits it and 1.5 falls on the red and blue below.
// After half a turn it covers 1 to 1.375, which is why the turned sprite is probed at 1.1 for
// green and at 2.5 for blue.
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

TEST_F(Drawing, APictureFillsItsSpriteWhateverItsOwnShape) {
    // A square picture on a sprite twice as wide as high: stretched, not letterboxed.
    sprite(kMarker, {0, 0, 0}, {4, 2});
    // The sprite spans x from -2 to 2. A picture kept square would fill only -1 to 1, so the
    // probes at -1.9 and 1.9 would find black; the one at 2.1 shows that the stretching stops at
    // the sprite's edge.
    SDL_Surface* s = frame();
    EXPECT_TRUE(isRed(at(s, px(-1.9f), py(-0.5f)))) << "the left edge reaches the sprite's left edge";
    EXPECT_TRUE(isRed(at(s, px(-0.1f), py(-0.5f))));
    EXPECT_TRUE(isBlue(at(s, px(0.1f), py(-0.5f))));
    EXPECT_TRUE(isBlue(at(s, px(1.9f), py(-0.5f))));
    EXPECT_TRUE(isGreen(at(s, px(1.9f), py(0.9f)))) << "the top strip spans the whole width";
    EXPECT_TRUE(isBlack(at(s, px(2.1f), py(0))));
    SDL_FreeSurface(s);
}

TEST_F(Drawing, HigherSortingOrdersDrawOnTopWhateverTheCreationOrder) {
    sprite(kMarker, {0, 0, 0}, {2, 2}, 5);
    // The white square is made second but has the lower order, so drawing in creation order would
    // hide the marker and fail the first check. Raising it from 1 to 9 between two frames also
    // shows that the order is read again for each frame.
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

// Walking zombies share their frames: each is rasterised once, on the frame
// it first shows, however many frames are drawn and however many walk.
TEST_F(Drawing, AnAnimationRasterisesEachPictureOnce) {
    // Four separate sprites made from just two SVG texts: the expected count of 4 means the work
    // is shared by sprite, not by equal text.
    std::vector<SpriteRef> walk;
    for (int i = 0; i < 4; ++i)
        walk.push_back(makeSprite("walk" + std::to_string(i), {2, 2}, i % 2 ? kWhite : kMarker));
    for (float x : {-3.f, 0.f, 3.f}) {
        SpriteRenderer& sr = sprite(kMarker, {x, 0, 0}, {2, 2});
        // The helper's own sprite is replaced before a frame runs, so it is never drawn and does
        // not add a fifth to the count.
        sr.sprite = walk[0];
        sr.gameObject().addComponent<Animator>().addClip({"walk", walk, 12, true, {}});
    }
    // Three walkers over 120 frames make 360 sprite draws, against 4 rasterisations. The fixture
    // leaves frame skipping alone, so all 120 frames count as drawn.
    for (int i = 0; i < 120; ++i) engine.runFrame();
    EXPECT_EQ(renderer->framesDrawn(), 120u);
    EXPECT_EQ(renderer->spritesRasterised(), 4u);
}

TEST_F(Drawing, ButtonsLookDimWhenTheyCannotBePressed) {
    GameObject& o = engine.createObject("button");
    auto& img = o.addComponent<UIImage>();
    img.sprite = makeSprite("white", {1, 1}, kWhite);
    // UI rectangles are in screen pixels from the top left, unlike sprites: this one covers 100 to
    // 199 both ways, so (150, 150) is inside it and (50, 50) is outside.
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
    // Measured against the lit button and not a fixed shade: if that reads 255, the disabled one
    // has to be below 195.
    EXPECT_LT(dim.r, lit.r - 60);
    // The new surface is assigned to s inside the call so that the next line can free it; the
    // previous one was freed above.
    EXPECT_TRUE(isBlack(at(s = frame(), 50, 50))) << "outside its rectangle nothing is drawn";
    SDL_FreeSurface(s);
}

TEST_F(Drawing, TheFocusedButtonWearsARingOutsideItsRectangle) {
    // The panel with keyboardFocus on is what lets a key press move the focus to a button; the
    // first frame below shows that no button has it before a key is pressed.
    engine.createObject("screen").addComponent<UIPanel>().keyboardFocus = true;
    GameObject& o = engine.createObject("button");
    auto& img = o.addComponent<UIImage>();
    img.sprite = makeSprite("white", {1, 1}, kWhite);
    img.rect().position = {100, 100};
    img.rect().size = {100, 100};
    o.addComponent<UIButton>();
    // In the middle of the bright band, left of the button and above it.
    const int band = int(100 - SdlRenderer::kFocusRingGap - SdlRenderer::kFocusRingWidth / 2);
    auto isRing = [](Rgb c) {
        return c.r == SdlRenderer::kFocusRingColour[0] && c.g == SdlRenderer::kFocusRingColour[1] &&
               c.b == SdlRenderer::kFocusRingColour[2];
    };
    SDL_Surface* s = frame();
    EXPECT_TRUE(isBlack(at(s, band, 150))) << "no focus, no ring";
    SDL_FreeSurface(s);
    engine.input().pushKeyPress(Key::Right);
    s = frame();
    EXPECT_TRUE(isRing(at(s, band, 150)));
    EXPECT_TRUE(isRing(at(s, 150, band)));
    // The mirror image of the left probe. The button's columns are 100 to 199, so if band were 95,
    // the fifth column outside on the left, this gives 200 + 5 - 1 = 204, the fifth outside on the
    // right.
    EXPECT_TRUE(isRing(at(s, 200 + (100 - band) - 1, 150)));
    EXPECT_GT(at(s, 150, 150).r, 240) << "the button itself is not covered";
    SDL_FreeSurface(s);
    // Only the button is switched off and the panel stays active, so the ring has to follow the
    // state of the focused object.
    o.setActive(false);
    s = frame();
    EXPECT_TRUE(isBlack(at(s, band, 150))) << "a hidden button loses its ring";
    SDL_FreeSurface(s);
}

namespace {

// A small scene with one of everything the renderer draws.
struct StillScene {
    Engine engine;
    SdlRenderer* renderer = nullptr;
    GameObject* camera = nullptr;
    SpriteRenderer* piece = nullptr;
    UIImage* image = nullptr;
    UIButton* button = nullptr;
    UIText* label = nullptr;
    UISlider* slider = nullptr;
    GameObject* panel = nullptr;

    StillScene() {
        auto r = SdlRenderer::offscreen();
        renderer = r.get();
        // Everything counted with this scene rests on this switch; one test turns it off again to
        // see each frame drawn.
        renderer->setSkipUnchangedFrames(true);
        engine.setRenderer(std::move(r));
        camera = &engine.createObject("camera");
        camera->addComponent<Camera>();
        // The piece lies half over a white one, so their order shows.
        auto& under = engine.createObject("under").addComponent<SpriteRenderer>();
        under.sprite = makeSprite("white", {2, 2}, kWhite);
        under.gameObject().setPosition({1, 0, 0});
        // The piece covers x from -1 to 1 and the white sprite 0 to 2, so they overlap from 0 to
        // 1. Without that overlap, SpriteReordered would leave the picture as it was.
        piece = &engine.createObject("piece").addComponent<SpriteRenderer>();
        piece->sprite = makeSprite("marker", {2, 2}, kMarker);
        piece->sortingOrder = 1;
        panel = &engine.createObject("panel");
        panel->addComponent<RectTransform>().size = {1280, 720};
        GameObject& b = engine.createObject("button");
        b.setParent(panel, false);
        image = &b.addComponent<UIImage>();
        image->sprite = makeSprite("white", {1, 1}, kWhite);
        image->rect().position = {100, 100};
        button = &b.addComponent<UIButton>();
        GameObject& t = engine.createObject("label");
        t.setParent(panel, false);
        label = &t.addComponent<UIText>();
        label->rect().position = {400, 100};
        label->rect().size = {300, 60};
        label->text = "7 x 8";
        GameObject& s = engine.createObject("bar");
        s.setParent(panel, false);
        slider = &s.addComponent<UISlider>();
        slider->rect().position = {400, 300};
        slider->rect().size = {300, 40};
        slider->setValue(0.5f);
    }
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The plain function pointer takes only lambdas that capture nothing, so a change reaches the
// scene through its argument.
struct Change {
    const char* name;
    void (*apply)(StillScene&);
};

// The instantiated suite runs as Drawing/UnchangedFrames, so the plain TEST(UnchangedFrames, ...)
// cases further down form a suite of their own and do not use this fixture.
class UnchangedFrames : public ::testing::TestWithParam<Change> {};

} // namespace

// Each change gets a new scene. Frame 1 is drawn and frames 2 and 3 are skipped; the frame after
// the change must raise the drawn count to exactly 2, and the one after that must leave it there,
// so a change that causes endless redrawing fails as well.
TEST_P(UnchangedFrames, AreNotDrawnAgainButAnyChangeOnScreenIs) {
    StillScene s;
    s.engine.runFrame();
    s.engine.runFrame();
    s.engine.runFrame();
    ASSERT_EQ(s.renderer->framesDrawn(), 1u);
    ASSERT_EQ(s.renderer->framesSkipped(), 2u) << "the same picture is not drawn again";
    GetParam().apply(s);
    s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 2u) << GetParam().name << " changes what is on screen";
    s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 2u) << "and once drawn, it is still again";
}

// To cover a new visible property, add a Change here. SpriteSwapped uses a new sprite with the
// same name, size and SVG text, so a different sprite object counts as a change even when its
// pixels would be equal.
INSTANTIATE_TEST_SUITE_P(
    Drawing, UnchangedFrames,
    ::testing::Values(
        Change{"SpriteMoves", [](StillScene& s) { s.piece->gameObject().setPosition({0.25f, 0, 0}); }},
        Change{"SpriteTurns", [](StillScene& s) { s.piece->gameObject().setEulerAngles({0, 0, 10}); }},
        Change{"SpriteMirrors", [](StillScene& s) { s.piece->gameObject().setLocalScale({-1, 1, 1}); }},
        Change{"SpriteTinted", [](StillScene& s) { s.piece->color = {1, 0.5f, 0.5f, 1}; }},
        Change{"SpriteFades", [](StillScene& s) { s.piece->color.a = 0.5f; }},
        Change{"SpriteSwapped", [](StillScene& s) { s.piece->sprite = makeSprite("marker", {2, 2}, kMarker); }},
        Change{"SpriteHidden", [](StillScene& s) { s.piece->setEnabled(false); }},
        Change{"SpriteObjectInactive", [](StillScene& s) { s.piece->gameObject().setActive(false); }},
        Change{"SpriteReordered", [](StillScene& s) { s.piece->sortingOrder = -1; }},
        Change{"CameraMoves", [](StillScene& s) { s.camera->setPosition({1, 0, -10}); }},
        Change{"CameraZooms", [](StillScene& s) { s.camera->getComponent<Camera>()->orthographicSize = 4; }},
        Change{"SkyColour", [](StillScene& s) { s.camera->getComponent<Camera>()->background = {1, 0, 0, 1}; }},
        Change{"ButtonPressed", [](StillScene& s) { s.button->pointerDown(); }},
        Change{"ButtonDisabled", [](StillScene& s) { s.button->interactable = false; }},
        Change{"ImageRecoloured", [](StillScene& s) { s.image->color = {0, 1, 0, 1}; }},
        Change{"ImageMoves", [](StillScene& s) { s.image->rect().position.x += 1; }},
        Change{"PanelMoves", [](StillScene& s) { s.panel->getComponent<RectTransform>()->position.y += 1; }},
        Change{"LabelText", [](StillScene& s) { s.label->text = "7 x 9"; }},
        Change{"LabelSize", [](StillScene& s) { s.label->fontSize = 40; }},
        Change{"LabelBold", [](StillScene& s) { s.label->bold = true; }},
        Change{"LabelAlign", [](StillScene& s) { s.label->align = TextAlign::Left; }},
        Change{"LabelColour", [](StillScene& s) { s.label->color = {1, 0, 0, 1}; }},
        Change{"SliderValue", [](StillScene& s) { s.slider->setValue(0.75f); }},
        Change{"SliderColour", [](StillScene& s) { s.slider->fillColor = {0, 0, 1, 1}; }},
        Change{"NoticeShows", [](StillScene& s) { s.renderer->showNotice("Saved", 10); }},
        Change{"SomethingNewAppears",
               [](StillScene& s) {
                   auto& more = s.engine.createObject("more").addComponent<SpriteRenderer>();
                   more.sprite = s.piece->sprite;
                   more.gameObject().setPosition({3, 0, 0});
               }},
        // A destroyed object goes at the end of its frame, after that frame is drawn.
        Change{"SomethingGoes",
               [](StillScene& s) {
                   s.engine.destroy(s.label->gameObject());
                   // This extra frame still shows the label, so it is skipped and the count stays
                   // at 1. The test's own runFrame is then the first without the label and brings
                   // it to 2.
                   s.engine.runFrame();
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(UnchangedFrames, AScreenshotFrameIsAlwaysDrawnAndAStillScreenOnceASecond) {
    StillScene s;
    const testsupport::TempFolder scratch("mj-still");
    const std::filesystem::path png = scratch.file("shot.png");
    // Frame 1 is drawn because nothing has been drawn before, frames 2 to 4 are skipped, and frame
    // 5 is drawn for the screenshot though nothing changed.
    s.renderer->addScreenshot(5, png.string());
    for (int i = 0; i < 5; ++i) s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 2u) << "the first frame and the screenshot's";
    SDL_Surface* shot = IMG_Load(png.string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 1280);
    SDL_FreeSurface(shot);
    // 60 simulated frames a second: frame 65 is the first a whole second after frame 5.
    for (int frame = 6; frame <= 64; ++frame) s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 2u);
    // The second is measured from the last frame drawn, 5 + 60 = 65. Measured from frame 1 it
    // would have ended at frame 61, inside the loop above, and the count there would already be 3.
    s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 3u) << "a still screen is drawn again once a second";
}

TEST(UnchangedFrames, WithoutSkippingEveryFrameIsDrawn) {
    StillScene s;
    s.renderer->setSkipUnchangedFrames(false);
    for (int i = 0; i < 4; ++i) s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 4u);
    EXPECT_EQ(s.renderer->framesSkipped(), 0u);
}

namespace {

// Does the work of Drawing::at for const surfaces, which is what offscreenPicture() hands out. It
// needs the same layout, four bytes a pixel with red in bits 16 to 23, and a point inside the
// surface.
Rgb pixelOf(const SDL_Surface* s, int x, int y) {
    const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

// Each channel may be up to 29 away from the box colour: for a channel of 40, values from 11 to 69
// pass.
bool isNoticeBox(Rgb c) {
    return std::abs(c.r - SdlRenderer::kNoticeBox[0]) < 30 && std::abs(c.g - SdlRenderer::kNoticeBox[1]) < 30 &&
           std::abs(c.b - SdlRenderer::kNoticeBox[2]) < 30;
}

} // namespace

// The notice goes over the picture on screen, never into a saved frame, and
// its time runs on the frame clock from the first frame that shows it.
TEST_F(Drawing, TheNoticeShowsOverTheFrameButNotInItsPictureForItsTime) {
    // Bright green passes neither the box check nor the white check, so box, text and bare
    // background can be told apart by one pixel.
    engine.mainCamera()->background = {0, 1, 0, 1};
    renderer->showNotice("Screenshot saved: a.png in ~/Pictures", 2.5);
    renderer->saveNextFrame(png.string());
    engine.runFrame();
    // The file and its entry in takeSavedFrames can be relied on only after this wait; runFrame
    // alone does not promise that the save has finished.
    renderer->waitForSaves();
    const auto saved = renderer->takeSavedFrames();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].path, png.string());
    EXPECT_EQ(saved[0].error, "");
    EXPECT_TRUE(renderer->takeSavedFrames().empty()) << "each saved frame is reported once";

    // Just inside the box's top edge, on the centre line: under the text's padding.
    const int boxX = 640, boxY = int(SdlRenderer::kNoticeTop + 4);
    SDL_Surface* shot = IMG_Load(png.string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot);
    EXPECT_TRUE(isGreen(pixelOf(argb, boxX, boxY))) << "the saved picture has no notice";
    SDL_FreeSurface(argb);
    // This surface belongs to the renderer, so it is read in place and not freed, unlike those
    // loaded from the PNG.
    const SDL_Surface* screen = renderer->offscreenPicture();
    EXPECT_TRUE(isNoticeBox(pixelOf(screen, boxX, boxY))) << "the screen has it";
    EXPECT_TRUE(isGreen(pixelOf(screen, 300, boxY))) << "a box round the text, not a band across the screen";
    EXPECT_TRUE(isGreen(pixelOf(screen, boxX, 200))) << "near the top only";
    bool white = false;
    // Where the strokes of the letters fall depends on the font, so an area of 480 by 50 pixels is
    // searched and one near-white pixel is enough.
    for (int x = 400; x < 880 && !white; ++x)
        for (int y = boxY; y < boxY + 50 && !white; ++y) {
            const Rgb c = pixelOf(screen, x, y);
            white = c.r > 230 && c.g > 230 && c.b > 230;
        }
    EXPECT_TRUE(white) << "white text in the box";

    // 60 frames a second: shown from the frame above for 2.5 s, 150 frames.
    for (int i = 1; i < 149; ++i) engine.runFrame();
    EXPECT_EQ(renderer->notice(), "Screenshot saved: a.png in ~/Pictures");
    EXPECT_TRUE(isNoticeBox(pixelOf(renderer->offscreenPicture(), boxX, boxY)));
    engine.runFrame();
    engine.runFrame();
    EXPECT_EQ(renderer->notice(), "");
    EXPECT_TRUE(isGreen(pixelOf(renderer->offscreenPicture(), boxX, boxY)));
}

// Two lines stay two lines in a box round them, however long the first.
TEST_F(Drawing, TheNoticeBoxFitsItsLines) {
    engine.mainCamera()->background = {0, 1, 0, 1};
    renderer->showNotice("Screenshot saved: multiplyjump-20261224-101500-2.png\nin ~/Pictures", 2.5);
    engine.runFrame();
    const SDL_Surface* screen = renderer->offscreenPicture();
    const int row = int(SdlRenderer::kNoticeTop + 4);
    // Walks right along a row just inside the box until the green ends, which gives the box's left
    // edge. The next loop goes down from there, 3 columns in, until green returns. If no box were
    // drawn, left would stop at 640 and the height would come to about 4, failing the check for
    // two lines.
    int left = 0;
    while (left < 640 && isGreen(pixelOf(screen, left, row))) ++left;
    int bottom = row;
    while (bottom < 400 && !isGreen(pixelOf(screen, left + 3, bottom))) ++bottom;
    const float height = float(bottom) - SdlRenderer::kNoticeTop;
    const float padding = 2 * SdlRenderer::kNoticePadding, line = SdlRenderer::kNoticeFontSize;
    EXPECT_GT(left, 200) << "not a band across the screen";
    // A line of text may be taller than its font size, so the height is held between two bounds.
    // With a padding of 10 and a font size of 20 it would have to lie between 60 and 80.
    EXPECT_GT(height, padding + 2 * line) << "two lines";
    EXPECT_LT(height, padding + 3 * line) << "not three";
}

TEST_F(Drawing, AFrameThatCannotBeSavedIsReportedWithWhy) {
    renderer->saveNextFrame("/nonexistent-folder/next.png");
    engine.runFrame();
    renderer->waitForSaves();
    // A failed save is still reported as an entry, with the reason in error, so a caller has to
    // look at error and not just at the number of entries.
    const auto saved = renderer->takeSavedFrames();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0].error, "");
    EXPECT_FALSE(renderer->screenshotFailed()) << "that is for the command line's screenshots";
}

TEST(UnchangedFrames, AFrameToSaveIsDrawnChangedOrNot) {
    StillScene s;
    s.engine.runFrame();
    s.engine.runFrame();
    ASSERT_EQ(s.renderer->framesDrawn(), 1u);
    const testsupport::TempFolder scratch("mj-still-next");
    const std::filesystem::path png = scratch.file("next.png");
    // Frame 1 was drawn and frame 2 skipped; the request forces frame 3 although nothing changed,
    // and it is used up by it, so frame 4 is skipped again.
    s.renderer->saveNextFrame(png.string());
    s.engine.runFrame();
    s.renderer->waitForSaves();
    EXPECT_EQ(s.renderer->framesDrawn(), 2u);
    EXPECT_TRUE(std::filesystem::is_regular_file(png));
    s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 2u) << "only that one";
}

TEST(UnchangedFrames, AStillScreenIsDrawnAgainWhenTheNoticeEnds) {
    StillScene s;
    s.renderer->showNotice("Saved", 0.5);
    s.engine.runFrame();
    // Half a second is 30 frames: the first and these 29 show the notice from a single drawing.
    // Frame 31 removes it, well before the once-a-second redraw due at frame 61, so the second
    // drawing can only come from the notice ending.
    for (int i = 0; i < 29; ++i) s.engine.runFrame();
    EXPECT_EQ(s.renderer->framesDrawn(), 1u);
    EXPECT_EQ(s.renderer->notice(), "Saved");
    s.engine.runFrame();
    EXPECT_EQ(s.renderer->notice(), "");
    EXPECT_EQ(s.renderer->framesDrawn(), 2u) << "the notice goes from the screen";
}
