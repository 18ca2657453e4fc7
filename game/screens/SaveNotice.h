#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/UIText.h"

namespace game {

// The title screen's notice about saved progress: shown when the run has
// something to say about it (StoreNotice) and nobody has dismissed it yet.
class SaveNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::UIText> message;

    void onStart() override;
    // The panel's OK button.
    void dismiss();
};

} // namespace game
