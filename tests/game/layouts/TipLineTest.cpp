// A strategy set's tip is one line on the game screen, read while playing:
// it stays clear of everything else there and is read whole on a small
// laptop's 1024 x 600, where the layout is drawn at four fifths of its size.
#include "engine/core/Translate.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/render/Viewport.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/quiz/StrategySets.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include "tests/game/layouts/LayoutChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testsupport::overlaps;
using testsupport::under;

namespace {

constexpr float kLeastPixels = 16;

// The game screen of a program whose selection handed it `tip`.
struct Game : testsupport::Title {
    explicit Game(const std::string& tip)
        : Title([](MemoryPrefs& p) { p.setInt(game::StoredKeys::kTutorial, 1); }) {
        engine.state<game::GameState>().timeTables = {3};
        engine.state<game::GameState>().tip = tip;
        goTo(*engine.screenPosition(game::kGameScreen));
    }
};

} // namespace

TEST(TipLine, ShowsTheTipUnderThePlayFieldClearOfEverythingElse) {
    const std::string tip = engine::tr(game::strategySets()[3].tip);
    Game g(tip);
    GameObject* plate = g.shown("TipPlate");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(g.text("TipText"), tip);
    const Rect at = plate->getComponent<RectTransform>()->screenRect();
    // The camera shows 10 units over 720 pixels, centred on 0: the boxes,
    // coins, zombies and the child all stay on or above the ground's top.
    const float groundY = 360.f - game::kGroundTop * 72.f;
    EXPECT_GE(at.y, groundY) << "the tip reaches up into the play field";
    EXPECT_FALSE(overlaps(at, game::LayoutKit::kBannerStrip));
    int others = 0;
    for (GameObject* o : g.engine.objectsInOrder()) {
        if (!o->activeInHierarchy() || under(*o, *plate) || under(*plate, *o)) continue;
        if (!o->getComponent<UIButton>() && !o->getComponent<UIText>() && !o->getComponent<UIImage>()) continue;
        ++others;
        EXPECT_FALSE(overlaps(at, o->getComponent<RectTransform>()->screenRect())) << o->name();
    }
    EXPECT_GT(others, 8) << "the HUD's plates and buttons were looked at";
}

TEST(TipLine, APlainGameShowsNoTip) {
    Game g("");
    EXPECT_FALSE(g.isShown("TipPlate"));
    EXPECT_FALSE(g.isShown("TipText"));
}

TEST(TipLine, EveryTipAndTheSetsPanelAreWholeOnOneLineAndLargeEnoughAt1024x600) {
    auto renderer = SdlRenderer::offscreen(1024, 600);
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    const float scale = Viewport::fit(1024, 600).scale;
    auto fits = [&](const UIText& label, const std::string& text) {
        SCOPED_TRACE(label.gameObject().name() + ": \"" + text + "\"");
        EXPECT_GE(std::lround(label.fontSize * scale), kLeastPixels);
        const Vec2 size = renderer->lineSize(text, label.fontSize, label.bold);
        const Rect r = label.rect().screenRect();
        EXPECT_LE(size.x, r.width);
        EXPECT_LE(size.y, r.height + 1);
    };
    Game g("");
    const auto* tipText = g.find("TipText")->getComponent<UIText>();
    for (const game::StrategySet& set : game::strategySets()) fits(*tipText, engine::tr(set.tip));

    testsupport::Title t([](MemoryPrefs& p) { p.setInt(game::StoredKeys::kTutorial, 1); });
    t.tap("GoButton");
    t.engine.runFrame();
    t.tap("SetsButton");
    const GameObject* sets = t.shown("SetsButton");
    ASSERT_NE(sets, nullptr);
    fits(*sets->findChild("Caption")->getComponent<UIText>(), engine::tr("Sets"));
    for (int i = 1; i <= game::kStrategySetCount; ++i) {
        const GameObject* b = t.shown("Set" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        const auto& caption = *b->findChild("Caption")->getComponent<UIText>();
        fits(caption, caption.text);
    }
    t.tap("Set5"); // turn-arounds with no table: the request shows
    const auto& note = *t.find("Note")->getComponent<UIText>();
    ASSERT_FALSE(note.text.empty());
    fits(note, note.text);
}
