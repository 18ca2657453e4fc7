#pragma once

#include "engine/core/Engine.h"
#include "game/layouts/LayoutKit.h"

#include <vector>

namespace game {

// The title screen's panels, one builder each; TitleLayout.cpp calls them.

// The report card button, the card and the question its reset asks.
void buildReportCard(LayoutKit& kit, engine::GameObject& canvas);
// The report card's page of facts, wired to the card buildReportCard made.
// Made after every other button of the title, since the page, wider than
// the card, covers some of them.
void buildFactsPage(LayoutKit& kit, engine::GameObject& canvas);
// The grown-ups' button, the sum that guards their panel, and the panel.
void buildParentsArea(LayoutKit& kit, engine::GameObject& canvas);

// A panel's button that also answers the keyboard and the pad: `forward`
// keys press it, and so do Escape and B, which close or leave the topmost
// panel (the latest made of those shown).
engine::UIButton& panelButton(engine::UIButton& b, std::vector<engine::Key> forward);

} // namespace game
