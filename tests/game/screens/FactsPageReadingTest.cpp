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

struct Shown {
    std::string text;
    bool bold = false;
};

// Every kind of text the mix-ups' lines can show, at its widest: two-digit
// tables and factors, three-digit products and counts beyond a child's
// month, both kinds' names and the count of those left out.
std::vector<Shown> widestPanelLines() {
    using game::FactGrid;
    using game::MixUp;
    // One step off first, so both kinds' names are among the lines.
    std::vector<MixUp> many;
    for (std::int32_t picked : {10, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        many.push_back({12, 11, picked, 999, game::MixUps::kindOf(11, picked), 0});
    std::vector<Shown> out;
    for (const FactGrid::Panel& p :
         {FactGrid::recentPanel(many), FactGrid::factPanel(12, 11, many), FactGrid::recentPanel({})})
        for (const FactGrid::PanelLine& line : p.lines) out.push_back({line.text, line.kindName});
    return out;
}

std::vector<Shown> widestPanelHeadings() {
    return {{game::FactGrid::recentPanel({}).heading, true}, {game::FactGrid::factPanel(12, 12, {}).heading, true}};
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
        if (o->name() == "MixUpsHeading" || o->name().rfind("MixUpLine", 0) == 0) {
            for (const Shown& shown : o->name() == "MixUpsHeading" ? widestPanelHeadings() : widestPanelLines()) {
                const Vec2 size = renderer->lineSize(shown.text, text->fontSize, shown.bold);
                EXPECT_LE(size.x, r.width) << shown.text;
                EXPECT_LE(size.y, r.height + 1) << shown.text;
            }
        } else if (o->name() == "FactLine") {
            // A wrapped line breaks between words, so allow one line more than the width asks.
            const float lines = std::ceil(one.x / r.width) + 1;
            EXPECT_LE(lines * one.y, r.height) << longest;
        } else {
            EXPECT_LE(one.x, r.width);
            EXPECT_LE(one.y, r.height + 1);
        }
    }
    EXPECT_GT(labels, 156 + 25 + 10 + 8) << "the squares, their labels, the legend, the line and the mix-ups";
    int kindNames = 0;
    for (const Shown& shown : widestPanelLines()) kindNames += shown.bold ? 1 : 0;
    EXPECT_EQ(kindNames, 4) << "both kinds' names, in both lists";
}
