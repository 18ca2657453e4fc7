/*
 * Lays out the statistics grid as blank labels under translated headings and returns a table that
 * refers to those labels by column and row, so its holder can set their text later.
 */
#include "game/layouts/StatisticsRows.h"

#include "engine/core/Translate.h"

#include <algorithm>

namespace game {

using namespace engine;

StatisticsTable statisticsRows(LayoutKit& kit, GameObject& panel, float top, float rowHeight,
                               const float (&columnsX)[4], float fontSize) {
    // As wide as the columns are apart, so neighbours never overlap.
    float columnWidth = 1e9f;
    // The narrowest gap sets one width for all columns, less 2 units of air: the results panel's
    // columns stand 105 apart, giving 103. The positions must ascend, or the width turns negative.
    for (int c = 1; c < 4; ++c) columnWidth = std::min(columnWidth, columnsX[c] - columnsX[c - 1] - 2);
    // The English words also name the labels, whatever language they show.
    const char* headings[4] = {trLater("Table"), trLater("Correct"), trLater("Asked"), trLater("Score")};
    for (int c = 0; c < 4; ++c)
        kit.label(panel, std::string("Heading") + headings[c],
                  {columnsX[c] - columnWidth / 2, top - rowHeight - 4, columnWidth, rowHeight}, tr(headings[c]),
                  fontSize * 0.85f, TextAlign::Center, true);
    StatisticsTable table;
    // One index c picks the position, heading, name and column here, so all four lists must keep
    // the same order.
    StatisticsTable::Column* columns[4] = {&table.timeTable, &table.numCorrect, &table.quesAsked, &table.Percentage};
    const char* names[4] = {"Table", "Correct", "Asked", "Percentage"};
    for (int row = 0; row < StatisticsTable::kRows; ++row) {
        for (int c = 0; c < 4; ++c) {
            const Rect r{columnsX[c] - columnWidth / 2, top + float(row) * rowHeight, columnWidth, rowHeight};
            UIText& t = kit.label(panel, "Row" + std::to_string(row + 1) + names[c], r, "", fontSize);
            (*columns[c])[std::size_t(row)] = &t;
        }
    }
    return table;
}

} // namespace game
