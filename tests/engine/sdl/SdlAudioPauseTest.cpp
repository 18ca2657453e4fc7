// Pausing and resuming a source, on the mixer and on the null back end alike.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

using namespace engine;

namespace {

AudioClipRef tone(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // Two seconds at the clip's own rate, so a clip that is not looped outlasts the checks made
    // right after its play.
    c->samples.resize(std::size_t(2.0 * c->sampleRate));
    for (std::size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = 0.5f * std::sin(float(i) * 0.06f);
    return c;
}

// One row of the table: the calls made on a fresh source, and what isPlaying and isPaused must say
// afterwards. A paused source still counts as playing, so both can be true.
struct PauseCase {
    const char* name;
    std::function<void(AudioSource&)> steps;
    bool playing;
    bool paused;
};

const PauseCase kCases[] = {
    {"paused while playing", [](AudioSource& s) { s.play(); s.pause(); }, true, true},
    {"resumed", [](AudioSource& s) { s.play(); s.pause(); s.resume(); }, true, false},
    {"pausing a silent source does nothing", [](AudioSource& s) { s.pause(); }, false, false},
    {"a stopped source does not pause", [](AudioSource& s) { s.play(); s.stop(); s.pause(); }, false, false},
    {"a play ends the pause", [](AudioSource& s) { s.play(); s.pause(); s.play(); }, true, false},
    {"a stop ends the pause", [](AudioSource& s) { s.play(); s.pause(); s.stop(); }, false, false},
    {"resuming a playing source changes nothing", [](AudioSource& s) { s.play(); s.resume(); }, true, false},
};

// Runs the whole table against whatever back end the engine has; the name goes into the failure
// messages, as both tests share the rows.
void check(Engine& e, const std::string& backend) {
    for (const PauseCase& c : kCases) {
        // A new source for each row, so no state carries over from the row before.
        auto& source = e.createObject().addComponent<AudioSource>();
        source.clip = tone("mus");
        // Looped, so that reaching the clip's end can't turn isPlaying false.
        source.loop = true;
        c.steps(source);
        EXPECT_EQ(source.isPlaying(), c.playing) << backend << ": " << c.name;
        EXPECT_EQ(source.isPaused(), c.paused) << backend << ": " << c.name;
        // Rows that end playing or paused would otherwise keep a channel busy and upset the mixer
        // counts taken after the table.
        source.stop();
    }
}

} // namespace

TEST(AudioPause, TheNullBackEndKeepsTheBooksOfAPause) {
    // No back end is set here, so the engine runs on the one it starts with.
    Engine e;
    check(e, "null");
}

TEST(AudioPause, TheMixerHoldsAPausedSourceAndGoesOnFromThere) {
    // The 0 leaves a driver chosen outside the test in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto audio = SdlAudio::open(error);
    ASSERT_TRUE(audio) << error;
    // The mixer marks a pause with the tick count, which is 0 at first.
    while (SDL_GetTicks64() < 2) SDL_Delay(1);
    Engine e;
    e.setAudioBackend(std::move(audio));
    check(e, "mixer");

    auto& music = e.createObject().addComponent<AudioSource>();
    music.clip = tone("mus");
    music.loop = true;
    auto& click = e.createObject().addComponent<AudioSource>();
    click.clip = tone("button");
    music.play();
    click.play();
    music.pause();
    EXPECT_EQ(Mix_Paused(-1), 1) << "only the paused source holds";
    // Mix_Playing counts paused channels as well, so the held music and the sounding click make 2.
    EXPECT_EQ(Mix_Playing(-1), 2);
    music.resume();
    EXPECT_EQ(Mix_Paused(-1), 0);
}
