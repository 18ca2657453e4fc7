#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/UIText.h"

namespace game {

// The title screen's notice about saved progress: shown when the run has
// something to say about it (StoreNotice) and nobody has dismissed it yet.
// Follows the run's notice while the title shows, since saving can start
// failing (or work again) then too.
class SaveNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::UIText> message;

    void onStart() override;
    void onFrame() override;
    // The panel's OK button.
    void dismiss();

private:
    void follow();
};

} // namespace game
