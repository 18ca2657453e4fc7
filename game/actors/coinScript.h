#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/shared/AudioManager.h"

namespace game {

// A gold coin in the play field. The character collects it by touching it;
// nobody else can. Left alone it shows for 5 seconds, then blinks out and is
// gone. Blinking acts on the picture only, so a hidden coin still counts.
class coinScript : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> theSprite;
    engine::Ref<AudioManager> audioPlay;

    static constexpr float kShownSeconds = 5.f;
    static constexpr float kHiddenSeconds = 0.5f;
    static constexpr float kToggleSeconds = 0.03f;
    static constexpr int kToggles = 50;

    void onStart() override;
    void onTriggerBegin(engine::Collider& other) override;
    engine::Routine handleOnOffSprite();
};

} // namespace game
