/*
 * Steps through three pages by hiding one and showing the next, and records the end in the stored
 * "tutorial" value, which onStart reads to decide whether the first page appears.
 */
#include "game/screens/tutorialManager.h"

#include "game/shared/StoredKeys.h"

namespace game {

void tutorialManager::show(std::size_t page, bool shown) {
    if (tutorialScreens[page]) tutorialScreens[page]->setActive(shown);
}

void tutorialManager::onStart() {
    engine::PrefsStore& store = engine().prefs();
    if (!store.hasKey(StoredKeys::kTutorial)) store.setInt(StoredKeys::kTutorial, 0);
    // Any stored value but 0 leaves the first page unshown.
    if (store.getInt(StoredKeys::kTutorial) == 0) show(0, true);
}

void tutorialManager::answersButton() {
    show(0, false);
    show(1, true);
}

void tutorialManager::coinsBombButton() {
    show(1, false);
    show(2, true);
}

void tutorialManager::closeTutorial() {
    show(2, false);
    engine().prefs().setInt(StoredKeys::kTutorial, 1);
}

} // namespace game
