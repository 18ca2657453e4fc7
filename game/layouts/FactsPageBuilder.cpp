#include "game/layouts/TitlePanels.h"

#include "engine/core/Translate.h"
#include "game/screens/FactGrid.h"
#include "game/screens/leaderBoardManager.h"

namespace game {

using namespace engine;

namespace {

// The grid's squares and the space between them, and where the first one
// lies on the page: table 1 in the top row, factor 0 on the left.
constexpr float kCell = 40, kPitch = 42, kGridX = 104, kGridY = 112;
// Right of the grid, top to bottom: the legend, the pressed fact's line and
// the mix-ups, in small type (16 px on a 1024 x 600 window) so the three
// fit above the page's foot.
constexpr float kSideX = 690, kSideWidth = 276;
constexpr float kSwatch = 32, kLegendPitch = 36;
constexpr float kSmallText = 20, kSmallLine = 24, kPanelHeadingText = 22, kPanelHeadingLine = 26;
constexpr float kLineY = 302, kLineHeight = 4 * kSmallLine, kPanelY = 408;

Rect cellAt(int table, int factor) {
    return {kGridX + kPitch * float(factor), kGridY + kPitch * float(table - 1), kCell, kCell};
}

void labels(LayoutKit& kit, GameObject& page) {
    // TRANSLATORS: the corner of the grid of facts: tables down, factors across.
    kit.label(page, "GridCorner", {kGridX - 64, kGridY - 32, 56, 28}, tr("×"), 24, TextAlign::Center, true);
    for (int factor = 0; factor <= Mastery::kLastFactor; ++factor) {
        const Rect c = cellAt(1, factor);
        kit.label(page, "FactorLabel" + std::to_string(factor), {c.x, kGridY - 32, kCell, 28}, std::to_string(factor),
                  24, TextAlign::Center, true);
    }
    for (int table = Mastery::kFirstTable; table <= Mastery::kLastTable; ++table) {
        const Rect c = cellAt(table, 0);
        kit.label(page, "TableLabel" + std::to_string(table), {kGridX - 64, c.y, 56, kCell}, std::to_string(table), 24,
                  TextAlign::Center, true);
    }
}

void legend(LayoutKit& kit, GameObject& page) {
    float y = kGridY;
    for (const FactGrid::Look& look : FactGrid::kLooks) {
        const std::string name = std::string("Legend") + look.id;
        UIImage& swatch = kit.image(page, name, {kSideX, y, kSwatch, kSwatch}, "factCell");
        swatch.color = look.face;
        kit.label(swatch.gameObject(), "Mark", {0, 0, kSwatch, kSwatch}, look.mark, 24, TextAlign::Center, true,
                  FactGrid::kMarkColour);
        kit.label(page, name + "Text", {kSideX + 44, y, kSideWidth - 44, kSwatch}, tr(look.name), 24, TextAlign::Left);
        y += kLegendPitch;
    }
}

// A heading and the lines under it, filled by FactGrid::refresh and pick.
void mixUpPanel(LayoutKit& kit, GameObject& page, FactGrid& grid) {
    grid.panelHeading = &kit.label(page, "MixUpsHeading", {kSideX, kPanelY, kSideWidth, kPanelHeadingLine}, "",
                                   kPanelHeadingText, TextAlign::Left, true);
    float y = kPanelY + kPanelHeadingLine + 2;
    for (std::size_t i = 0; i < grid.panelLines.size(); ++i) {
        grid.panelLines[i] = &kit.label(page, "MixUpLine" + std::to_string(i + 1), {kSideX, y, kSideWidth, kSmallLine},
                                        "", kSmallText, TextAlign::Left);
        y += kSmallLine;
    }
}

} // namespace

void buildFactsPage(LayoutKit& kit, GameObject& canvas) {
    // Wider than the card, for squares a finger can press, and above the banner strip.
    UIImage& picture = kit.image(canvas, "FactsPage", {140, 10, 1000, 640}, "factsPage");
    GameObject& page = picture.gameObject();
    UIPanel& panel = kit.modal(page);
    auto& grid = page.addComponent<FactGrid>();
    kit.label(page, "Heading", {40, 26, 608, 50}, tr("Times table facts"), 34, TextAlign::Center, true);
    labels(kit, page);
    for (int table = Mastery::kFirstTable; table <= Mastery::kLastTable; ++table)
        for (int factor = 0; factor <= Mastery::kLastFactor; ++factor) {
            const int index = Mastery::factIndex(table, factor);
            const std::string name = "Fact" + std::to_string(table) + "x" + std::to_string(factor);
            UIButton& cell = kit.button(page, name, cellAt(table, factor), "factCell");
            GameObject& o = cell.gameObject();
            // The mark is the square's own text, so a grid costs one object a fact.
            UIText& mark = o.addComponent<UIText>();
            mark.fontSize = 28;
            mark.bold = true;
            mark.color = FactGrid::kMarkColour;
            grid.cells[std::size_t(index)] = {o.getComponent<UIImage>(), &mark};
            cell.onClick.push_back([&grid, index] { grid.press(index); });
            if (index == 0) panel.setFirstFocus(cell);
        }
    legend(kit, page);
    grid.line = &kit.label(page, "FactLine", {kSideX, kLineY, kSideWidth, kLineHeight}, FactGrid::hint(), kSmallText,
                           TextAlign::Left);
    mixUpPanel(kit, page, grid);
    // Back to the card's table; Escape and B go back too.
    UIButton& back = panelButton(kit.button(page, "TablesButton", {820, 26, 140, 56}, "selectAllButton"), {});
    // TRANSLATORS: goes back from the page of facts to the report card's table.
    kit.label(back.gameObject(), "Caption", {0, 0, 140, 56}, tr("Tables"), 28, TextAlign::Center, true,
              LayoutKit::kWhite);
    page.setActive(false);

    auto* leaderBoard = canvas.getComponent<leaderBoardManager>();
    if (!leaderBoard) return;
    leaderBoard->theFactsPage = &page;
    leaderBoard->theFactGrid = &grid;
    back.onClick.push_back([leaderBoard] { leaderBoard->showTables(); });
}

} // namespace game
