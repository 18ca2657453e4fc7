#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/screens/FactGrid.h"
#include "game/screens/reportCardManager.h"

namespace game {

// Shows and hides the report card, turns between its table and its page of
// facts, and resets it. A reset wipes a child's whole record, so the card's
// reset button only asks (askReset); the pop-up's "Reset" (confirmReset)
// does it and its "Keep" (keepReportCard) leaves everything as it was.
class leaderBoardManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> theReportCard;
    engine::Ref<reportCardManager> theReportCards;
    // The yes/no pop-up over the card, hidden in the layout.
    engine::Ref<engine::GameObject> resetConfirmation;
    // The page of facts, shown instead of the card's table, hidden in the layout.
    engine::Ref<engine::GameObject> theFactsPage;
    engine::Ref<FactGrid> theFactGrid;

    void onStart() override;

    void activateReportCard();
    void deActivateReportCard();
    void resetReportCard();
    // From the card's table to its page of facts, filled afresh, and back.
    void showFacts();
    void showTables();

    void askReset();
    void confirmReset();
    void keepReportCard();
};

} // namespace game
