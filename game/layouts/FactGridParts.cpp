/*
 * Places the parts of a twelve-table style grid of multiplication facts on a page, working in page
 * units from the header's constants. Squares and axis labels share one position formula, so they
 * stay in line. The legend draws its colours and marks from the grid's own table of looks. The
 * mix-up panel is made empty, with its labels handed to the grid to fill later.
 */
#include "game/layouts/FactGridParts.h"

#include "engine/core/Translate.h"
#include "game/screens/FactGrid.h"

namespace game::factGridParts {

using namespace engine;

// Table 7, factor 8 gives x 104 + 42 * 8 = 440 and y 112 + 42 * 6 = 364. Tables count from 1, so
// one is taken off; factors start at 0.
Rect cellAt(int table, int factor) {
    return {kGridX + kPitch * float(factor), kGridY + kPitch * float(table - 1), kCell, kCell};
}

std::string cellName(int table, int factor) { return "Fact" + std::to_string(table) + "x" + std::to_string(factor); }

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
        // Starts 12 units past the 32-wide swatch.
        kit.label(page, name + "Text", {kSideX + 44, y, kSideWidth - 44, kSwatch}, tr(look.name), 24, TextAlign::Left);
        y += kLegendPitch;
    }
}

// The grid keeps pointers to these labels, so they must stay on the page as long as it uses them.
void mixUpPanel(LayoutKit& kit, GameObject& page, FactGrid& grid, Column at) {
    grid.panelHeading = &kit.label(page, "MixUpsHeading", {at.x, at.y, at.width, kPanelHeadingLine}, "",
                                   kPanelHeadingText, TextAlign::Left, true);
    float y = at.y + kPanelHeadingLine + 2;
    for (std::size_t i = 0; i < grid.panelLines.size(); ++i) {
        grid.panelLines[i] = &kit.label(page, "MixUpLine" + std::to_string(i + 1), {at.x, y, at.width, kSmallLine},
                                        "", kSmallText, TextAlign::Left);
        y += kSmallLine;
    }
}

// The text goes on the square's own object, so it takes that object's rectangle; the caller sets
// the words.
UIText& markOn(GameObject& square) {
    UIText& mark = square.addComponent<UIText>();
    mark.fontSize = 28;
    mark.bold = true;
    mark.color = FactGrid::kMarkColour;
    return mark;
}

} // namespace game::factGridParts
