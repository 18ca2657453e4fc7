// Where calm play shows a found fact: over the question, large enough to read
// on a small laptop, and clear of the controls, the answer boxes and the
// banner strip. The plate exists only while calm play is on.
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/render/Viewport.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/Named.h"

#include "tests/game/layouts/LayoutChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testsupport::overlaps;
using testsupport::under;

namespace {

struct CalmScreen {
    Engine engine;
    CalmScreen() {
        engine.prefs().setInt(game::StoredKeys::kCalmPlay, 1);
        game::registerScreens(engine);
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        engine.runFrame();
    }
    Rect rectOf(const std::string& name) {
        return testsupport::named(engine, name)->getComponent<RectTransform>()->screenRect();
    }
    // A world sprite's rectangle in layout pixels.
    Rect onScreen(GameObject& o) {
        const auto* sr = o.getComponent<SpriteRenderer>();
        const Vec3 c = o.position();
        const Vec2 half{sr->sprite->size.x / 2, sr->sprite->size.y / 2};
        Camera* camera = engine.mainCamera();
        const Vec3 topLeft = camera->worldToScreen({c.x - half.x, c.y + half.y, 0});
        const Vec3 bottomRight = camera->worldToScreen({c.x + half.x, c.y - half.y, 0});
        // The camera's screen y runs up from the bottom; the layout's runs down.
        return {topLeft.x, 720.f - topLeft.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
    }
};

} // namespace

TEST(CalmPlayLayout, TheFactCoversTheQuestionAndNothingAChildPressesOrReads) {
    CalmScreen s;
    GameObject* plate = testsupport::named(s.engine, "CalmFact");
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->activeSelf()) << "hidden until a fact is found";
    const Rect r = s.rectOf("CalmFact");
    EXPECT_FALSE(overlaps(r, game::LayoutKit::kBannerStrip));
    for (const char* q : {"QuestionBox1", "QuestionBox2"}) {
        const Rect box = s.onScreen(*testsupport::named(s.engine, q));
        EXPECT_TRUE(box.x >= r.x && box.x + box.width <= r.x + r.width && box.y >= r.y &&
                    box.y + box.height <= r.y + r.height)
            << q << " shows round the fact";
    }
    for (int b = 1; b <= 4; ++b) {
        const Rect box = s.onScreen(*testsupport::named(s.engine, "AnswerBox_" + std::to_string(b)));
        // Even at the top of its bump, a unit higher.
        EXPECT_LT(r.y + r.height, box.y - 72) << "AnswerBox_" << b;
    }
    // Every control and plate of the field that shows while a child plays.
    int checked = 0;
    for (GameObject* o : s.engine.objectsInOrder()) {
        if (under(*o, *plate) || !o->activeInHierarchy() || !o->getComponent<RectTransform>()) continue;
        if (!o->getComponent<UIButton>() && !o->getComponent<UIImage>() && !o->getComponent<UIText>()) continue;
        ++checked;
        EXPECT_FALSE(overlaps(r, o->getComponent<RectTransform>()->screenRect())) << o->name();
    }
    EXPECT_GT(checked, 8);
}

TEST(CalmPlayLayout, TheWidestFactIsWholeAndLargeAt1024x600) {
    auto renderer = SdlRenderer::offscreen(1024, 600);
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    CalmScreen s;
    const auto* text = testsupport::named(s.engine, "CalmFactText")->getComponent<UIText>();
    ASSERT_NE(text, nullptr);
    const float scale = Viewport::fit(1024, 600).scale;
    EXPECT_GE(std::lround(text->fontSize * scale), 40) << "large, not merely readable";
    const Rect r = text->rect().screenRect();
    const Vec2 size = renderer->lineSize("12 × 12 = 144", text->fontSize, text->bold);
    EXPECT_LE(size.x, r.width);
    EXPECT_LE(size.y, r.height + 1);
}
