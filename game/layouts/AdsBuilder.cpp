/*
 * Creates one object through the kit and gives it an AdManager.
 */
#include "game/layouts/AdsBuilder.h"

#include "game/ads/AdManager.h"
#include "game/layouts/LayoutKit.h"

namespace game {

void buildAdManager(LayoutKit& kit) { kit.object("AdManager", {}).addComponent<AdManager>(); }

} // namespace game
