/*
 * Gives each listed sound its own audio source, plays and stops them by name, and holds them while
 * the game is paused. Two lists carry the hold: paused_ for loops that were playing,
 * startAtRelease_ for loops asked for meanwhile. Play and Stop keep a source from being in both at
 * once, and release empties them.
 */
#include "game/shared/AudioManager.h"

#include "engine/prefs/PrefsStore.h"
#include "game/shared/KeepFirstCopy.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>

namespace game {

namespace {
struct Instance {
    engine::Ref<AudioManager> ref;
};
} // namespace

engine::Ref<AudioManager>& AudioManager::instance(engine::Engine& engine) { return engine.state<Instance>().ref; }

// The list must be filled before this runs: a sound added later has no source, and Play passes
// over it.
void AudioManager::onCreate() {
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

Sound* AudioManager::find(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play(std::string_view name) {
    Sound* s = find(name);
    if (!s || !s->source) return;
    if (held_ && s->loop) {
        // Played now, it would be heard over the paused game.
        s->source->stop();
        // Left on the paused list, this loop would be both resumed and started at the release.
        std::erase(paused_, s->source);
        if (std::find(startAtRelease_.begin(), startAtRelease_.end(), s->source) == startAtRelease_.end())
            startAtRelease_.push_back(s->source);
        return;
    }
    s->source->play();
}

bool AudioManager::effectsOn(engine::Engine& engine) { return engine.prefs().getInt(StoredKeys::kEffect) == 1; }

void AudioManager::playEffect(engine::Engine& engine, std::string_view name) {
    if (!effectsOn(engine)) return;
    if (AudioManager* player = engine.findComponent<AudioManager>()) player->Play(name);
}

void AudioManager::Stop(std::string_view name) {
    Sound* s = find(name);
    if (!s || !s->source) return;
    s->source->stop();
    // Both lists forget the source, so a loop stopped during a hold stays silent at the release.
    std::erase(paused_, s->source);
    std::erase(startAtRelease_, s->source);
}

void AudioManager::hold() {
    // A repeated hold changes nothing, so a click started during the hold is not cut off.
    if (held_) return;
    held_ = true;
    for (Sound& s : sounds) {
        if (!s.source || !s.source->isPlaying()) continue;
        if (s.loop) {
            s.source->pause();
            paused_.push_back(s.source);
        } else {
            // An effect is the sound of a moment; resumed later it would
            // belong to nothing on the screen.
            s.source->stop();
        }
    }
}

void AudioManager::release() {
    if (!held_) return;
    held_ = false;
    for (engine::AudioSource* source : paused_) source->resume();
    for (engine::AudioSource* source : startAtRelease_) source->play();
    paused_.clear();
    startAtRelease_.clear();
}

} // namespace game
