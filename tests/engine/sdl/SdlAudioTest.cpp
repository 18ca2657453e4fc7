/*
 * Plays sources through SDL_mixer on the dummy driver and reads the mixer's channels to show that
 * each source keeps to one channel, with its own volume, while different sources sound together.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlAudio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

// The length follows the clip's own sample rate; two seconds keep an unlooped click sounding
// through the checks.
AudioClipRef tone(const char* name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.resize(std::size_t(seconds * c->sampleRate));
    for (std::size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = 0.5f * std::sin(float(i) * 0.06f);
    return c;
}

} // namespace

TEST(SdlAudio, ASourceRestartsInsteadOfLayeringAndSourcesPlayTogether) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto audio = SdlAudio::open(error);
    ASSERT_TRUE(audio) << error;
    Engine e;
    e.setAudioBackend(std::move(audio));
    auto& click = e.createObject().addComponent<AudioSource>();
    click.clip = tone("button", 2.0);
    auto& music = e.createObject().addComponent<AudioSource>();
    music.clip = tone("mus", 2.0);
    music.loop = true;
    music.volume = 0.4f;
    music.pitch = 1.5f;

    // Each play takes over the channel the source already has, so the count below stays at 1.
    click.play();
    click.play();
    click.play();
    EXPECT_TRUE(click.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1) << "three plays of one source are one sound";
    music.play();
    EXPECT_EQ(Mix_Playing(-1), 2);
    click.stop();
    EXPECT_FALSE(click.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    // Channels go to sources in the order they first play: the music has 1.
    EXPECT_EQ(Mix_Volume(1, -1), 51) << "0.4 of the full volume";
    // The click's channel keeps full volume: the music's setting touches its own channel alone.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}
