/*
 * Checks that sound survives losing its output device and comes back with a new one. The tests
 * push SDL device events into SDL's queue and run a frame, so the events travel through the pump
 * to the audio back end as they would in the program. Results are read on both sides: from the
 * sources and the log, and from SDL_mixer's own channel counts. The SDL_AUDIODRIVER variable
 * decides whether opening a device works, so it has to be set before startSound.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/ReconnectingAudio.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/support/FakeSoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace engine;
using testsupport::LogLines;

namespace {

// Sets SDL_AUDIODRIVER for the test and puts back what was there.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // Kept as an optional, so that a variable that was not set is removed again rather than
        // left empty.
        if (const char* v = std::getenv("SDL_AUDIODRIVER")) saved_ = v;
        use(name);
    }
    ~AudioDriver() {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    void use(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

private:
    std::optional<std::string> saved_;
};

// The program's set-up on SDL's dummy drivers: a window whose SdlEventPump reads
// SDL's event queue each frame, and sound through ReconnectingAudio.
class SdlAudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // The 0 keeps a video driver the caller has already chosen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window = std::make_unique<SdlWindow>("test", 320, 200);
        engine.emplace();
        // Listening starts before any back end exists, so a warning from the first try to open the
        // device is counted too.
        log.listen(engine->log());
        engine->setInputSource(std::make_unique<SdlEventPump>(*window));
    }
    // The engine goes first, while the window its pump refers to and the log that listens to it
    // still exist. Left to the members' own order, log would be destroyed before engine.
    void TearDown() override { engine.reset(); }

    ReconnectingAudio& startSound() {
        auto backend = SdlAudio::reconnecting(engine->log());
        // Taken before the move: the engine then owns the back end, and the reference stays good
        // because the object itself does not move.
        ReconnectingAudio& audio = *backend;
        engine->setAudioBackend(std::move(backend));
        music = &source(true, 0.4f);
        click = &source(false, 1.f);
        return audio;
    }
    AudioSource& source(bool loop, float volume) {
        auto& s = engine->createObject().addComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>();
        clip->samples.assign(44100, 0.2f);
        s.clip = clip;
        s.loop = loop;
        s.volume = volume;
        return s;
    }
    // An event as SDL's audio code queues it, read on the next frame.
    void deviceEvent(Uint32 type, int which, bool capture = false) {
        SDL_Event e{};
        e.type = type;
        e.adevice.which = Uint32(which);
        e.adevice.iscapture = capture ? 1 : 0;
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        engine->runFrame();
    }
    static bool mixerOpen() {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        return Mix_QuerySpec(&frequency, &format, &channels) != 0;
    }

    std::unique_ptr<SdlWindow> window;
    std::optional<Engine> engine;
    LogLines log;
    AudioSource* music = nullptr;
    AudioSource* click = nullptr;
};

} // namespace

TEST_F(SdlAudioDevice, RemovalClosesTheMixerAndAnAddedDeviceReopensItWithTheMusic) {
    AudioDriver driver("dummy");
    ReconnectingAudio& audio = startSound();
    ASSERT_TRUE(audio.hasDevice()) << log.lines.front();
    const int ours = audio.deviceId();
    ASSERT_NE(ours, 0) << "the opened device's number is found";
    music->play();
    click->play();
    EXPECT_EQ(Mix_Playing(-1), 2);

    // Three removals that must change nothing: a capture device with our number, an output device
    // with another number, and number 0.
    deviceEvent(SDL_AUDIODEVICEREMOVED, ours, true);
    deviceEvent(SDL_AUDIODEVICEREMOVED, ours + 1);
    deviceEvent(SDL_AUDIODEVICEREMOVED, 0);
    EXPECT_TRUE(audio.hasDevice()) << "a microphone or another device went";
    EXPECT_EQ(log.warnings, 0);

    // The second round shows that a reopened device can be lost and replaced just like the first.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // The number is asked for again in each round, since a reopened device may get a different
        // one.
        deviceEvent(SDL_AUDIODEVICEREMOVED, audio.deviceId());
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_FALSE(mixerOpen());
        // Twenty plays without a device add no log lines: the warning count equals the number of
        // losses so far.
        for (int i = 0; i < 20; ++i) click->play();
        engine->runFrame();
        EXPECT_EQ(log.warnings, cycle);
        EXPECT_EQ(log.errors, 0);
        // The looping music still counts as playing with the mixer closed, which is what lets it
        // start again later. A one-shot click is dropped.
        EXPECT_TRUE(music->isPlaying());
        EXPECT_FALSE(click->isPlaying());

        deviceEvent(SDL_AUDIODEVICEADDED, 0);
        ASSERT_TRUE(audio.hasDevice());
        EXPECT_TRUE(mixerOpen());
        EXPECT_EQ(log.infos, cycle);
        EXPECT_EQ(Mix_Playing(-1), 1) << "the music alone plays again";
        EXPECT_TRUE(music->isPlaying());
        // A fresh mixer starts with eight channels; only the music's is made.
        EXPECT_EQ(Mix_AllocateChannels(-1), 1);
        // 0.4 of SDL_mixer's full volume of 128 is 51.2, cut to 51.
        EXPECT_EQ(Mix_Volume(0, -1), 51) << "the music keeps its 0.4 volume";
        click->play();
        EXPECT_EQ(Mix_Playing(-1), 2) << "effects play again";
    }
}

TEST_F(SdlAudioDevice, AStartWithNoDriverWarnsOnceAndAnAddedDeviceBringsSoundBack) {
    AudioDriver driver("no-such-driver");
    ReconnectingAudio& audio = startSound();
    EXPECT_FALSE(audio.hasDevice());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.warnings, 1);
    EXPECT_NE(log.lines[0].find("; playing without sound"), std::string::npos) << log.lines[0];
    music->play();
    click->play();
    EXPECT_TRUE(music->isPlaying());

    // The driver name is still a bad one, so this event sets off a try that fails.
    deviceEvent(SDL_AUDIODEVICEADDED, 0);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(log.lines.size(), 1u) << "a failed try says nothing";

    // The name has to change before the event, because the event is what sets off the next try.
    driver.use("dummy");
    deviceEvent(SDL_AUDIODEVICEADDED, 0);
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(log.infos, 1);
    // The music was asked for while there was no device and starts now; the click from that time
    // is not made up for.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(click->isPlaying());
}
