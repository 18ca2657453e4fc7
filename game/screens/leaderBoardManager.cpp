/*
 * Moves between the report card and the facts page by hiding one object and activating the other,
 * and clears the stored record. A confirmed reset goes through resetReportCard(), which writes the
 * store first and then has both views read it again.
 */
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
    // The pop-up and the facts page close too, or they would still be active when the card is next
    // opened.
    if (resetConfirmation) resetConfirmation->setActive(false);
    if (theFactsPage) theFactsPage->setActive(false);
    if (theReportCard) theReportCard->setActive(false);
}

void leaderBoardManager::showFacts() {
    AudioManager::playEffect(engine(), "button");
    if (theFactGrid) theFactGrid->refresh();
    if (theReportCard) theReportCard->setActive(false);
    if (theFactsPage) theFactsPage->setActive(true);
}

void leaderBoardManager::showTables() {
    AudioManager::playEffect(engine(), "button");
    if (theFactsPage) theFactsPage->setActive(false);
    if (theReportCard) theReportCard->setActive(true);
}

void leaderBoardManager::resetReportCard() {
    {
        // One commit: a crash half-way must not leave half a record, nor
        // the answers of a record the card no longer shows.
        engine::PrefsTransaction scope(engine().prefs());
        // Keys are numbered by the table itself, from 1: table 7 is corr(7), though its row on the
        // card is element 6.
        for (int t = 1; t <= 12; ++t) engine().prefs().setInt(StoredKeys::corr(t), 0);
        for (int t = 1; t <= 12; ++t) engine().prefs().setInt(StoredKeys::totQues(t), 0);
        engine().prefs().clearAnswers();
    }
    // The labels hold copied text, so they would keep the old counts until filled again.
    if (theReportCards) theReportCards->reportCardWithText();
    if (theFactGrid) theFactGrid->refresh();
}

void leaderBoardManager::askReset() {
    AudioManager::playEffect(engine(), "button");
    if (resetConfirmation) resetConfirmation->setActive(true);
}

void leaderBoardManager::confirmReset() {
    AudioManager::playEffect(engine(), "button");
    // resetReportCard() plays no sound itself, so one press gives one click.
    resetReportCard();
    if (resetConfirmation) resetConfirmation->setActive(false);
}

void leaderBoardManager::keepReportCard() {
    AudioManager::playEffect(engine(), "button");
    if (resetConfirmation) resetConfirmation->setActive(false);
}

} // namespace game
