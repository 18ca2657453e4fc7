#include "engine/core/Engine.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/Named.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

using testsupport::named;

Rect rectOf(GameObject& o) { return o.getComponent<RectTransform>()->screenRect(); }

} // namespace

// The game's name is the first thing a child reads: on one line, between the
// star and the coin at the ends of its board, with air on either side. The
// letters are measured with the font the game draws them in.
TEST(TitleScreenLayout, TheTitleLetteringKeepsClearOfTheStarAndTheCoin) {
    auto renderer = SdlRenderer::offscreen();
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    Engine engine;
    engine.prefs().setInt(game::StoredKeys::kTutorial, 1);
    game::registerScreens(engine);
    engine.startScreen(0);
    engine.runFrame();
    GameObject* title = named(engine, "Title");
    ASSERT_NE(title, nullptr);
    const UIText& text = *title->getComponent<UIText>();
    ASSERT_EQ(text.align, TextAlign::Center);
    const Rect label = rectOf(*title);
    const Vec2 size = renderer->lineSize(text.text, text.fontSize, text.bold);
    ASSERT_GT(size.x, 0);
    EXPECT_LE(size.x, label.width) << "\"" << text.text << "\" fits its label on one line";
    const Rect letters{label.x + (label.width - size.x) / 2, label.y + (label.height - size.y) / 2, size.x, size.y};
    constexpr float kAir = 8;
    for (const char* picture : {"TitleStar", "TitleCoin"}) {
        GameObject* o = named(engine, picture);
        ASSERT_NE(o, nullptr) << picture;
        ASSERT_EQ(o->parent(), title->parent()) << picture << " is on the title board";
        const Rect r = rectOf(*o);
        const bool apart = r.x + r.width + kAir <= letters.x || letters.x + letters.width + kAir <= r.x ||
                           r.y + r.height <= letters.y || letters.y + letters.height <= r.y;
        EXPECT_TRUE(apart) << picture << " at x " << r.x << ".." << r.x + r.width << ", letters at x " << letters.x
                           << ".." << letters.x + letters.width;
    }
}
