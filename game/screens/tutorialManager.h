#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <array>

namespace game {

// The three-page tutorial, shown from its first page each time its screen
// starts until the last page has been closed once.
class tutorialManager : public engine::Component {
public:
    std::array<engine::Ref<engine::GameObject>, 3> tutorialScreens;

    void onStart() override;

    void answersButton();   // page 0 -> page 1
    void coinsBombButton(); // page 1 -> page 2
    void closeTutorial();   // page 2 closed for good

private:
    void show(std::size_t page, bool shown);
};

} // namespace game
