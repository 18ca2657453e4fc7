#include "game/layouts/ReportPicture.h"

#include "engine/core/Translate.h"
#include "engine/render/Camera.h"
#include "game/layouts/FactGridParts.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/StatisticsRows.h"
#include "game/screens/FactGrid.h"
#include "game/screens/reportCardManager.h"

#include <cstdio>
#include <ctime>

namespace game {

using namespace engine;

namespace {

// Printer's paper: the ink of the labels and the squares' colours show on it
// as they do on the card.
constexpr Color kPaper{1, 1, 1, 1};

// The report card's table, larger: the rows fill the height beside the grid.
void tables(LayoutKit& kit, GameObject& canvas) {
    // Narrow enough to leave the grid and the mix-ups their room on the paper.
    GameObject& panel = kit.rect(canvas, "Tables", {4, 96, 360, 610});
    const float columns[4] = {40, 131, 222, 313};
    constexpr float kTop = 60, kRowHeight = 40;
    StatisticsTable table = statisticsRows(kit, panel, kTop, kRowHeight, columns, 19);
    UIText& total = kit.label(panel, "TotalQuestions", {0, kTop + kRowHeight * StatisticsTable::kRows + 14, 360, 40},
                              "", 24, TextAlign::Center, true);
    auto& filler = panel.addComponent<reportCardManager>();
    static_cast<StatisticsTable&>(filler) = table;
    filler.totalQuestionsAsked = &total;
    // Filled now, not at the first frame's start: the scene is whole as built.
    filler.reportCardWithText();
}

// The page of facts' grid, labels and legend, the squares coloured by level,
// and the mix-ups of the last 30 days.
void facts(LayoutKit& kit, GameObject& canvas) {
    GameObject& page = kit.rect(canvas, "Facts", {312, 36, 968, 640});
    auto& grid = page.addComponent<FactGrid>();
    factGridParts::labels(kit, page);
    for (int table = Mastery::kFirstTable; table <= Mastery::kLastTable; ++table)
        for (int factor = 0; factor <= Mastery::kLastFactor; ++factor) {
            UIImage& square = kit.image(page, factGridParts::cellName(table, factor),
                                        factGridParts::cellAt(table, factor), "factCell");
            UIText& mark = factGridParts::markOn(square.gameObject());
            grid.cells[std::size_t(Mastery::factIndex(table, factor))] = {&square, &mark};
        }
    factGridParts::legend(kit, page);
    // Under the legend, the month's most frequent mix-ups, kept clear of the
    // paper's right edge.
    const float panelY = factGridParts::kGridY + 5 * factGridParts::kLegendPitch + 24;
    factGridParts::mixUpPanel(kit, page, grid, {factGridParts::kSideX, panelY, 268});
    grid.refresh();
}

} // namespace

std::string reportDate(std::int64_t ms) {
    // Floor division: a moment before 1970 still falls on its own day.
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

void buildReportPicture(Engine& engine) {
    LayoutKit kit(engine);
    kit.camera().getComponent<Camera>()->background = kPaper;
    GameObject& canvas = kit.canvas("Canvas");
    // TRANSLATORS: the heading of the report card's picture; keep the name
    // MultiplyJump as it is. %s is the date, as 2027-01-03.
    kit.label(canvas, "Heading", {40, 14, 1200, 60},
              trFormat("MultiplyJump report card, %s", reportDate(engine.wallClock().nowMs())), 36, TextAlign::Center,
              true);
    tables(kit, canvas);
    facts(kit, canvas);
}

} // namespace game
