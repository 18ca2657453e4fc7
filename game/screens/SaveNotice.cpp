/*
 * Mirrors the run's StoreNotice onto the panel, at the start and again every frame, copying the
 * text before the panel opens.
 */
#include "game/screens/SaveNotice.h"

#include "game/shared/AudioManager.h"
#include "game/shared/StoreNotice.h"

namespace game {

void SaveNotice::onStart() { follow(); }

void SaveNotice::onFrame() { follow(); }

void SaveNotice::follow() {
    const StoreNotice& notice = engine().state<StoreNotice>();
    const bool show = !notice.text.empty() && !notice.dismissed;
    if (show && message && message->text != notice.text) message->text = notice.text;
    if (panel && panel->activeSelf() != show) panel->setActive(show);
}

void SaveNotice::dismiss() {
    AudioManager::playEffect(engine(), "button");
    // Without this flag the next follow() would open the panel again.
    engine().state<StoreNotice>().dismissed = true;
    if (panel) panel->setActive(false);
}

} // namespace game
