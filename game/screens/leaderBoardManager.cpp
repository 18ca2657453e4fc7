#include "game/screens/leaderBoardManager.h"

#include "engine/prefs/PrefsTransaction.h"
#include "game/shared/AudioManager.h"
#include "game/shared/StoredKeys.h"

namespace game {

void leaderBoardManager::onStart() { theReportCards.reset(engine().findComponent<reportCardManager>()); }

void leaderBoardManager::activateReportCard() {
    AudioManager::playEffect(engine(), "button");
    if (theReportCard) theReportCard->setActive(true);
}

void leaderBoardManager::deActivateReportCard() {
    AudioManager::playEffect(engine(), "button");
    if (resetConfirmation) resetConfirmation->setActive(false);
    if (theReportCard) theReportCard->setActive(false);
}

void leaderBoardManager::resetReportCard() {
    {
        // One commit: a crash half-way must not leave half a record.
        engine::PrefsTransaction scope(engine().prefs());
        for (int t = 1; t <= 12; ++t) engine().prefs().setInt(StoredKeys::corr(t), 0);
        for (int t = 1; t <= 12; ++t) engine().prefs().setInt(StoredKeys::totQues(t), 0);
    }
    if (theReportCards) theReportCards->reportCardWithText();
}

void leaderBoardManager::askReset() {
    AudioManager::playEffect(engine(), "button");
    if (resetConfirmation) resetConfirmation->setActive(true);
}

void leaderBoardManager::confirmReset() {
    AudioManager::playEffect(engine(), "button");
    resetReportCard();
    if (resetConfirmation) resetConfirmation->setActive(false);
}

void leaderBoardManager::keepReportCard() {
    AudioManager::playEffect(engine(), "button");
    if (resetConfirmation) resetConfirmation->setActive(false);
}

} // namespace game
