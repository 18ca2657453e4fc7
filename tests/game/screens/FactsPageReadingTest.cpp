// The page of facts is read on a small laptop too: at 1024 x 600 the layout
// is drawn at four fifths of its size, and every word must still be read
// there, whole, in the font the game draws it with.
#include "engine/render/Viewport.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/screens/FactGrid.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using game::FactSummary;

namespace {

// Smaller than this, in pixels on the screen, a child's reading slows down.
constexpr float kLeastPixels = 16;

void under(GameObject& o, std::vector<GameObject*>& out) {
    for (GameObject* c : o.children()) {
        out.push_back(c);
        under(*c, out);
    }
}

// The longest line a fact can have: two-digit table and factor, counts far
// beyond any child's, and both times.
std::string longestLine() {
    FactSummary s;
    s.table = 12;
    s.factor = 12;
    s.questions = 99999;
    s.rightFirst = 99999;
    s.bestThinkMs = 99999;
    s.typicalThinkMs = 99999;
    return game::FactGrid::lineFor(s);
}

} // namespace

TEST(FactsPageReading, EveryWordIsLargeEnoughAndWholeAt1024x600) {
    auto renderer = SdlRenderer::offscreen(1024, 600);
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    const float scale = Viewport::fit(1024, 600).scale;
    testsupport::Title t([](MemoryPrefs& p) { p.setInt(game::StoredKeys::kTutorial, 1); });
    t.tap("ReportCardButton");
    t.tap("FactsButton");
    GameObject* page = t.shown("FactsPage");
    ASSERT_NE(page, nullptr);
    std::vector<GameObject*> parts;
    under(*page, parts);
    int labels = 0;
    for (GameObject* o : parts) {
        auto* text = o->getComponent<UIText>();
        if (!text) continue;
        ++labels;
        SCOPED_TRACE(o->name() + ": \"" + text->text + "\"");
        EXPECT_GE(std::lround(text->fontSize * scale), kLeastPixels);
        const Rect r = text->rect().screenRect();
        // The line under the legend wraps; everything else stays on one line.
        const std::string longest = o->name() == "FactLine" ? longestLine() : text->text;
        const Vec2 one = renderer->lineSize(longest, text->fontSize, text->bold);
        if (o->name() == "FactLine") {
            // A wrapped line breaks between words, so allow one line more than the width asks.
            const float lines = std::ceil(one.x / r.width) + 1;
            EXPECT_LE(lines * one.y, r.height) << longest;
        } else {
            EXPECT_LE(one.x, r.width);
            EXPECT_LE(one.y, r.height + 1);
        }
    }
    EXPECT_GT(labels, 156 + 25 + 10) << "the squares, their labels, the legend and the line";
}
