#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace game {

class AudioManager;

// A zombie let loose by a wrong answer. It chases the character while it is
// nearer than 20 units, along the ground line once it is down there, groans
// if sound effects were on when it came, and bursts on touching the
// character: the first touch spills the character's coins, every touch
// throws it up, and the zombie is gone at the end of the frame.
class enemyScript : public engine::Component {
public:
    // Drawn at set-up, whatever the template gives.
    float speed = 0.f;
    engine::TemplateRef explosion;
    engine::TemplateRef zombieExplode;

    void onStart() override;
    void onPhysicsStep() override;
    void onTriggerBegin(engine::Collider& other) override;

    engine::Routine playZombieSound();

private:
    void Flip();

    engine::Ref<engine::GameObject> player;
    bool facingRight = false;
    bool spawn = true;
    engine::Ref<AudioManager> audioPlay;
};

} // namespace game
