// Two renderers alive in one program, as when a picture of the report card
// is drawn while the game's own window draws: one ending must leave the
// other drawing as before.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

// A black screen with one white label.
struct Lettering {
    Engine engine;
    SdlRenderer* renderer = nullptr;
    UIText* label = nullptr;

    Lettering() {
        auto r = SdlRenderer::offscreen();
        if (!r) return;
        renderer = r.get();
        engine.setRenderer(std::move(r));
        engine.createObject("camera").addComponent<Camera>().background = {0, 0, 0, 1};
        GameObject& panel = engine.createObject("panel");
        panel.addComponent<RectTransform>().size = {1280, 720};
        GameObject& t = engine.createObject("label");
        t.setParent(&panel, false);
        label = &t.addComponent<UIText>();
        label->rect().position = {100, 100};
        label->rect().size = {600, 120};
        label->color = {1, 1, 1, 1};
    }
    // Light pixels inside the label's box, after drawing `text` at `size`.
    int lettersOf(const std::string& text, float size) {
        label->text = text;
        label->fontSize = size;
        engine.runFrame();
        const SDL_Surface* s = renderer->offscreenPicture();
        int light = 0;
        for (int y = 100; y < 220; ++y)
            for (int x = 100; x < 700; ++x) {
                const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
                light += ((p >> 8) & 255) > 128 ? 1 : 0;
            }
        return light;
    }
};

} // namespace

TEST(SideBySideRenderers, EitherOneEndingLeavesTheOtherDrawingLetters) {
    for (bool firstEnds : {false, true}) {
        SCOPED_TRACE(firstEnds ? "the first made ends first" : "the last made ends first");
        auto first = std::make_unique<Lettering>(), second = std::make_unique<Lettering>();
        ASSERT_TRUE(first->renderer && second->renderer);
        if (!first->renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << first->renderer->fontError();
        ASSERT_GT(first->lettersOf("7 x 8", 30), 0);
        ASSERT_GT(second->lettersOf("7 x 8", 30), 0);
        Lettering& stays = firstEnds ? *second : *first;
        (firstEnds ? first : second).reset();
        // A size not drawn before opens the font afresh; the words drawn before are cached.
        EXPECT_GT(stays.lettersOf("9 x 6 = 54", 44), 0) << "the letters are still drawn";
        EXPECT_GT(stays.lettersOf("7 x 8", 30), 0);
    }
}
