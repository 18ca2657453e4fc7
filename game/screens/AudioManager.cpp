/*
 * Plays named sounds through the one AudioManager kept for an engine. onCreate gives each Sound
 * its own AudioSource and keeps a pointer to it; Play and Stop look the name up and do nothing
 * when it is unknown or has no source. playEffect can be called without a manager at hand, and
 * plays only while the stored effect setting is 1.
 */
#include "game/screens/AudioManager.h"

#include "engine/prefs/PrefsStore.h"
#include "game/quiz/StoredKeys.h"
#include "game/shared/KeepFirstCopy.h"

namespace game {

namespace {
struct Instance {
    engine::Ref<AudioManager> ref;
};
} // namespace

engine::Ref<AudioManager>& AudioManager::instance(engine::Engine& engine) { return engine.state<Instance>().ref; }

void AudioManager::onCreate() {
    // A copy that is not kept leaves here, before it adds any audio sources.
    if (!keepFirstCopy(*this, instance(engine()))) return;
    for (Sound& s : sounds) {
        // The source exists before its clip is set, so nothing starts here:
        // every sound starts through Play.
        auto& source = gameObject().addComponent<engine::AudioSource>();
        s.source = &source;
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.loop = s.loop;
        source.playOnCreate = s.playOnCreate;
    }
}

// When two sounds share a name, the first in the list is the one found.
Sound* AudioManager::find(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play(std::string_view name) {
    if (Sound* s = find(name); s && s->source) s->source->play();
}

void AudioManager::playEffect(engine::Engine& engine, std::string_view name) {
    if (engine.prefs().getInt(StoredKeys::kEffect) != 1) return;
    if (AudioManager* player = engine.findComponent<AudioManager>()) player->Play(name);
}

void AudioManager::Stop(std::string_view name) {
    if (Sound* s = find(name); s && s->source) s->source->stop();
}

} // namespace game
