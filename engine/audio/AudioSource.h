#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip through the engine's audio back end.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    // Start playing as soon as the source is created, if it has a clip then.
    bool playOnCreate = false;

    void play();
    void stop();
    bool isPlaying() const;
    // See AudioBackend: a paused source holds its place and still plays.
    void pause();
    void resume();
    bool isPaused() const;

    void onCreate() override;

protected:
    void onDetach() override;
};

} // namespace engine
