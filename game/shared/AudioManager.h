#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// One named sound of the sound player's list.
struct Sound {
    std::string name;
    engine::AudioClipRef clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool playOnCreate = false;
    engine::AudioSource* source = nullptr; // made by the sound player
};

// The one sound player of the running program. It survives every screen
// load; a copy placed on a later screen removes its whole object at once.
// Every other component plays and stops sounds through it, by name.
class AudioManager : public engine::Component {
public:
    std::vector<Sound> sounds;

    // The sound player in use for this program (empty before the first one).
    static engine::Ref<AudioManager>& instance(engine::Engine& engine);

    void onCreate() override;
    // Starts the first sound of that name from the beginning (a restart if it
    // is still playing). A name with no sound plays nothing.
    void Play(std::string_view name);
    // Whether sound effects are on: the stored "effect" is exactly 1. Every
    // effect asks at its own moment of playing (a zombie once, at its spawn);
    // only the toggles' clicks never ask. A missing key reads as off.
    static bool effectsOn(engine::Engine& engine);
    // Plays `name` on the program's sound player only while effects are on,
    // looking the player up at the moment of playing.
    static void playEffect(engine::Engine& engine, std::string_view name);
    void Stop(std::string_view name);

    // While the game is paused the sounds hold: a looping sound (the music)
    // that is playing waits where it is, the other sounds that are playing
    // stop, and a looping sound asked to play while held starts at the
    // release, not before. Other sounds (the toggles' clicks) play at once.
    void hold();
    // Goes on: held sounds resume, sounds asked for meanwhile start.
    void release();
    bool held() const { return held_; }

private:
    Sound* find(std::string_view name);

    bool held_ = false;
    std::vector<engine::AudioSource*> paused_;
    std::vector<engine::AudioSource*> startAtRelease_;
};

} // namespace game
