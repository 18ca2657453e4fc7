// "Practise my tricky ones" where it shows, on the selection screen and the
// results panel: clear of every other control there and of the banner, and
// its two lines read whole and large enough on a 1024 x 600 laptop.
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/render/Viewport.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/LayoutKit.h"
#include "game/quiz/GameManager.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include "tests/game/layouts/LayoutChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace engine;
using testsupport::overlaps;
using testsupport::under;

namespace {

// A store with one fact due, on the selection screen.
struct Selection : testsupport::Title {
    // The values go into the preferences through the callback, and the tap on GoButton with the
    // frame after it brings the program to the selection screen. A test can therefore look for
    // PractiseButton as soon as the object is built.
    Selection()
        : Title([](MemoryPrefs& p) {
              p.setInt(game::StoredKeys::kTutorial, 1);
              p.setInt(game::StoredKeys::kGamesPlayed, 1);
              p.setFactBox({7, 8}, {1, 1});
          }) {
        tap("GoButton");
        engine.runFrame();
    }
    // Every other shown control and label that meets the button.
    std::vector<std::string> overlapping(const GameObject& button) {
        std::vector<std::string> out;
        const Rect at = button.getComponent<RectTransform>()->screenRect();
        for (GameObject* o : engine.objectsInOrder()) {
            // A caption lies within its own button and a parent encloses its children, so anything
            // above or below the button in the object tree is passed over. Without this the
            // button's own label would be reported as an overlap.
            if (!o->activeInHierarchy() || under(*o, button) || under(button, *o)) continue;
            if (!o->getComponent<UIButton>() && !o->getComponent<UIText>()) continue;
            if (overlaps(at, o->getComponent<RectTransform>()->screenRect())) out.push_back(o->name());
        }
        return out;
    }
};

// The lines a label's words break into at its width, as the renderer wraps.
std::vector<std::string> wrapped(SdlRenderer& r, const UIText& label, float width) {
    // Words are added greedily until the next one would pass the width. With a width of 100, if
    // "Practise my" measures 90 and "Practise my tricky" 130, the first line closes at "my" and
    // "tricky" opens the second.
    std::vector<std::string> lines;
    std::istringstream words(label.text);
    std::string line;
    for (std::string w; words >> w;) {
        const std::string longer = line.empty() ? w : line + " " + w;
        // A word wider than the whole width still gets a line to itself, since an empty line is
        // not pushed. The caller must measure each line to notice it.
        if (!line.empty() && r.lineSize(longer, label.fontSize, label.bold).x > width) {
            lines.push_back(line);
            line = w;
        } else {
            line = longer;
        }
    }
    // The loop stores a line when the next word overflows it, so the last one is still pending
    // here. Text without words gives no lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

TEST(PractiseButton, StandsClearOfEveryOtherControlAndTheBanner) {
    Selection s;
    GameObject* onSelection = s.shown("PractiseButton");
    ASSERT_NE(onSelection, nullptr);
    EXPECT_EQ(s.overlapping(*onSelection), std::vector<std::string>{});
    EXPECT_FALSE(overlaps(onSelection->getComponent<RectTransform>()->screenRect(), game::LayoutKit::kBannerStrip));

    s.tap("PractiseButton");
    s.engine.runFrame();
    auto& game = *s.engine.findComponent<game::GameManager>();
    // The panel is raised by hand with no question answered, so 7 x 8 stays due and the button has
    // a reason to show.
    game.gameOverScreen->setActive(true);
    s.engine.runFrame();
    GameObject* onPanel = s.shown("PractiseButton");
    ASSERT_NE(onPanel, nullptr) << "7 x 8 is still due";
    std::vector<std::string> met = s.overlapping(*onPanel);
    // The board it stands on is no other control.
    std::erase(met, "gameOverScreen");
    EXPECT_EQ(met, std::vector<std::string>{});
    const Rect at = onPanel->getComponent<RectTransform>()->screenRect();
    // overlapping() looks at buttons and labels, so a sheet that is neither would slip past it;
    // hence this separate check.
    EXPECT_FALSE(overlaps(at, game.gameOverScreen->findChild("Sheet")->getComponent<RectTransform>()->screenRect()));
    EXPECT_FALSE(overlaps(at, game::LayoutKit::kBannerStrip));
    const Rect board = game.gameOverScreen->getComponent<RectTransform>()->screenRect();
    // y grows downwards, so the sum is the bottom edge.
    EXPECT_LE(at.y + at.height, board.y + board.height) << "on the board";
}

TEST(PractiseButton, ItsWordsAreWholeInTwoLinesAndLargeEnoughAt1024x600) {
    auto renderer = SdlRenderer::offscreen(1024, 600);
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    const float scale = Viewport::fit(1024, 600).scale;
    auto fits = [&](const GameObject& button) {
        const UIText& caption = *button.findChild("Caption")->getComponent<UIText>();
        SCOPED_TRACE(button.name() + ": \"" + caption.text + "\"");
        EXPECT_EQ(caption.text, "Practise my tricky ones");
        // The font size is in layout units and is scaled to window pixels first: at a scale of
        // 0.8, size 20 gives 16 and passes, while 19 gives 15.2, rounds to 15 and fails.
        EXPECT_GE(std::lround(caption.fontSize * scale), 16);
        const Rect r = caption.rect().screenRect();
        const std::vector<std::string> lines = wrapped(*renderer, caption, r.width);
        EXPECT_LE(lines.size(), 2u);
        for (const std::string& l : lines) EXPECT_LE(renderer->lineSize(l, caption.fontSize, caption.bold).x, r.width);
        // Both sides are in layout units, with one unit of slack: two lines of 24 need 48 and pass
        // in a box 47 high.
        EXPECT_LE(float(lines.size()) * renderer->lineSize(caption.text, caption.fontSize, caption.bold).y,
                  r.height + 1);
    };
    Selection s;
    ASSERT_NE(s.shown("PractiseButton"), nullptr);
    fits(*s.shown("PractiseButton"));
    s.tap("PractiseButton");
    s.engine.runFrame();
    s.engine.findComponent<game::GameManager>()->gameOverScreen->setActive(true);
    s.engine.runFrame();
    ASSERT_NE(s.shown("PractiseButton"), nullptr);
    // The panel's caption has its own font size and box, so it is measured afresh.
    fits(*s.shown("PractiseButton"));
}
