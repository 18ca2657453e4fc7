#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/UIText.h"
#include "game/layouts/LayoutKit.h"
#include "game/screens/FactGrid.h"

// The heat map of the 156 facts as the report card's page of facts lays it
// out, shared with the printed report so both show the same squares, labels
// and legend. Rectangles are relative to the page that holds them.
namespace game::factGridParts {

// The grid's squares and the space between them, and where the first one
// lies on the page: table 1 in the top row, factor 0 on the left.
constexpr float kCell = 40, kPitch = 42, kGridX = 104, kGridY = 112;
// The column right of the grid, and the legend's swatches at its top.
constexpr float kSideX = 690, kSideWidth = 276;
constexpr float kSwatch = 32, kLegendPitch = 36;
// The small type of the column (16 px on a 1024 x 600 window), and the
// mix-ups' heading a little larger.
constexpr float kSmallText = 20, kSmallLine = 24, kPanelHeadingText = 22, kPanelHeadingLine = 26;

engine::Rect cellAt(int table, int factor);
// "Fact7x8", the name of that fact's square.
std::string cellName(int table, int factor);
// The corner, the factors across the top and the tables down the side.
void labels(LayoutKit& kit, engine::GameObject& page);
// A swatch and a name for each level, from FactGrid::kLooks.
void legend(LayoutKit& kit, engine::GameObject& page);
// The mix-ups' heading and lines (FactGrid::panelHeading, panelLines) in a
// column from x, y of that width; FactGrid::refresh and pick fill them.
struct Column {
    float x, y, width;
};
void mixUpPanel(LayoutKit& kit, engine::GameObject& page, FactGrid& grid, Column at);
// The mark a square shows over its colour: the square's own text, so a grid
// costs one object a fact.
engine::UIText& markOn(engine::GameObject& square);

} // namespace game::factGridParts
