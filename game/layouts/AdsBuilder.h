#pragma once

namespace game {

class LayoutKit;

// The ad manager's object, for the first screen of the program; a later
// screen that builds it too gets a copy that removes itself.
void buildAdManager(LayoutKit& kit);

} // namespace game
