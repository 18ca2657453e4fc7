#include "game/layouts/TitlePanels.h"

#include "engine/core/Translate.h"
#include "game/layouts/FactGridParts.h"
#include "game/screens/FactGrid.h"
#include "game/screens/leaderBoardManager.h"

namespace game {

using namespace engine;

// The grid, its labels and its legend are shared with the printed report.
using namespace factGridParts;

namespace {

// Under the legend, top to bottom: the pressed fact's line and the mix-ups.
constexpr float kLineY = 302, kLineHeight = 4 * kSmallLine, kPanelY = 408;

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
            UIButton& cell = kit.button(page, cellName(table, factor), cellAt(table, factor), "factCell");
            GameObject& o = cell.gameObject();
            UIText& mark = markOn(o);
            grid.cells[std::size_t(index)] = {o.getComponent<UIImage>(), &mark};
            cell.onClick.push_back([&grid, index] { grid.press(index); });
            if (index == 0) panel.setFirstFocus(cell);
        }
    legend(kit, page);
    grid.line = &kit.label(page, "FactLine", {kSideX, kLineY, kSideWidth, kLineHeight}, FactGrid::hint(), kSmallText,
                           TextAlign::Left);
    mixUpPanel(kit, page, grid, {kSideX, kPanelY, kSideWidth});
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
