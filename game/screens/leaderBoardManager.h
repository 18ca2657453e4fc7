#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/screens/reportCardManager.h"

namespace game {

// Shows and hides the report card, and resets it. A reset wipes a child's
// whole record, so the card's reset button only asks (askReset); the
// pop-up's "Reset" (confirmReset) does it and its "Keep" (keepReportCard)
// leaves everything as it was.
class leaderBoardManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> theReportCard;
    engine::Ref<reportCardManager> theReportCards;
    // The yes/no pop-up over the card, hidden in the layout.
    engine::Ref<engine::GameObject> resetConfirmation;

    void onStart() override;

    void activateReportCard();
    void deActivateReportCard();
    void resetReportCard();

    void askReset();
    void confirmReset();
    void keepReportCard();
};

} // namespace game
