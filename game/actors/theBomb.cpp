/*
 * Compares the stored coins with kBombPrice once and gives that one answer to both picture and
 * button, so they cannot disagree; a missing component is passed over.
 */
#include "game/actors/theBomb.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "game/shared/BombPrice.h"
#include "game/shared/StoredKeys.h"

namespace game {

void theBomb::checkStatus() {
    const bool canBuy = engine().prefs().getInt(StoredKeys::kCoins) >= kBombPrice;
    if (auto* img = gameObject().getComponent<engine::UIImage>()) img->sprite = canBuy ? bombOn : bombOff;
    if (auto* button = gameObject().getComponent<engine::UIButton>()) button->interactable = canBuy;
}

} // namespace game
