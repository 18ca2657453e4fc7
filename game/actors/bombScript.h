#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/shared/AudioManager.h"

namespace game {

// A dropped bomb on a five-second fuse. A zombie that touches it first is
// blown up with it: the bomb goes at once and the zombie a tenth of a second
// later. Untouched, it blows by itself and takes only itself with it.
class bombScript : public engine::Component {
public:
    engine::TemplateRef theExplosion;
    // The explosion of the latest blast; it goes 1 second after it appears.
    engine::Ref<engine::GameObject> theBombBlows;
    engine::TemplateRef zombieExplode;
    engine::Ref<AudioManager> audioPlay;

    static constexpr float kFuseSeconds = 5.f;
    static constexpr float kExplosionSeconds = 1.f;
    static constexpr float kZombieRemovalSeconds = 0.1f;
    static constexpr float kEffectHeight = 0.1f;

    void onStart() override;
    void onTriggerBegin(engine::Collider& other) override;
    engine::Routine theBombProcess();

private:
    void spawnExplosion();
    void playBlast();
};

} // namespace game
