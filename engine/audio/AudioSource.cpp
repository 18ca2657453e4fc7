/*
 * Forwards playback calls to the engine's current audio back end, which holds the playing and
 * paused state.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioSource::onCreate() {
    if (playOnCreate && clip) play();
}

void AudioSource::play() {
    if (clip) engine().audio().play(*this);
}

void AudioSource::stop() { engine().audio().stop(*this); }

bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }

void AudioSource::pause() { engine().audio().pause(*this); }
void AudioSource::resume() { engine().audio().resume(*this); }
bool AudioSource::isPaused() const { return engine().audio().isPaused(*this); }

// Back ends may key their state by this source's address, so they must drop it before it is freed.
void AudioSource::onDetach() { engine().audio().sourceRemoved(*this); }

} // namespace engine
