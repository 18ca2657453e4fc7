/*
 * Checks how sound survives the loss and return of the audio device: what is logged, which sources
 * start again and how a pause carries over. Rig puts a ReconnectingAudio between the engine's
 * AudioSources and a fake device. The tests play sources, call deviceRemoved and deviceAdded by
 * hand, then read the fake's counters and the collected log lines. A return puts a new backend
 * with play counts of its own into device.current, so it has to be fetched again after
 * deviceAdded.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/ReconnectingAudio.h"
#include "engine/core/Engine.h"
#include "tests/support/FakeSoundDevice.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::FakeSoundDevice;
using testsupport::LogLines;

namespace {

// An engine whose sound goes through a ReconnectingAudio on a fake device,
// with the game's three kinds of source: looping music, a one-shot click,
// and a loop that was played and stopped again.
struct Rig {
    // log and device are declared before engine and so destroyed after it: the engine's log
    // reports to the one, and its audio backend was opened through the other.
    LogLines log;
    FakeSoundDevice device;
    Engine engine;
    ReconnectingAudio* audio = nullptr;
    AudioSource* music = nullptr;
    AudioSource* click = nullptr;
    AudioSource* stoppedLoop = nullptr;

    explicit Rig(bool deviceAtStart = true, int deviceId = -1) {
        // Listening starts before the backend is made, so that the warning about a missing device
        // at the start is caught too.
        log.listen(engine.log());
        device.present = deviceAtStart;
        auto opener = device.opener();
        if (deviceId >= 0)
            opener = [inner = opener, deviceId](std::string& error) {
                OpenedAudio opened = inner(error);
                opened.deviceId = deviceId;
                return opened;
            };
        auto backend = std::make_unique<ReconnectingAudio>(std::move(opener), engine.log());
        audio = backend.get();
        engine.setAudioBackend(std::move(backend));
        music = &source(true);
        click = &source(false);
        stoppedLoop = &source(true);
    }
    AudioSource& source(bool loop) {
        auto& s = engine.createObject().addComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>();
        clip->samples.assign(100, 0.1f);
        s.clip = clip;
        s.loop = loop;
        return s;
    }
    // Leaves the music as the only loop still wanted, so it is the only source that a returning
    // device should start.
    void playTheUsualSounds() {
        music->play();
        click->play();
        stoppedLoop->play();
        stoppedLoop->stop();
    }
};

} // namespace

TEST(ReconnectingAudio, EveryLossWarnsOnceAndEveryReturnRestartsOnlyTheWantedLoops) {
    Rig r;
    ASSERT_TRUE(r.audio->hasDevice());
    r.playTheUsualSounds();
    EXPECT_EQ(r.device.current->plays(*r.music), 1);

    r.audio->deviceRemoved(r.device.currentId + 1);
    r.audio->deviceRemoved(0);
    EXPECT_TRUE(r.audio->hasDevice()) << "another device went, not ours";
    EXPECT_EQ(r.log.warnings, 0);

    // After cycle n there are n warnings, n infos and n + 1 opens, since the open at the start
    // counts too: 3, 3 and 4 after the last.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        r.audio->deviceRemoved(r.device.currentId);
        EXPECT_FALSE(r.audio->hasDevice());
        EXPECT_EQ(r.log.warnings, cycle);
        EXPECT_NE(r.log.lines.back().find("playing without sound"), std::string::npos) << r.log.lines.back();
        // Silent: sounds go nowhere, the books stay, nothing more is said.
        for (int i = 0; i < 50; ++i) r.click->play();
        // The same removal reported again, now with no device open, must not warn a second time.
        r.audio->deviceRemoved(r.device.currentId);
        EXPECT_TRUE(r.music->isPlaying()) << "the music is still wanted";
        EXPECT_FALSE(r.click->isPlaying());
        EXPECT_FALSE(r.stoppedLoop->isPlaying());
        EXPECT_EQ(r.log.warnings, cycle);

        r.audio->deviceAdded();
        ASSERT_TRUE(r.audio->hasDevice());
        EXPECT_EQ(r.device.opens, cycle + 1);
        EXPECT_EQ(r.log.infos, cycle);
        // Bound after deviceAdded on purpose: before it, current would still be the lost device
        // with its old counts.
        NullAudio& fresh = *r.device.current;
        EXPECT_EQ(fresh.plays(*r.music), 1);
        EXPECT_TRUE(r.music->isPlaying());
        EXPECT_EQ(fresh.plays(*r.click), 0) << "a one-shot from the silence is not played late";
        EXPECT_EQ(fresh.plays(*r.stoppedLoop), 0);
        r.click->play();
        EXPECT_EQ(fresh.plays(*r.click), 1) << "effects play again";

        r.audio->deviceAdded();
        EXPECT_EQ(r.device.opens, cycle + 1) << "a second device changes nothing while one is open";
    }
    EXPECT_EQ(r.log.errors, 0);
}

TEST(ReconnectingAudio, AStartWithoutADeviceWarnsOnceAndFailedRetriesAreSilent) {
    Rig r(false);
    EXPECT_FALSE(r.audio->hasDevice());
    ASSERT_EQ(r.log.lines.size(), 1u);
    EXPECT_EQ(r.log.warnings, 1);
    EXPECT_EQ(r.log.lines[0], "no sound device here; playing without sound");

    r.playTheUsualSounds();
    EXPECT_TRUE(r.music->isPlaying());
    for (int i = 0; i < 3; ++i) r.audio->deviceAdded();
    // One try at the start plus three for the added devices makes 4.
    EXPECT_EQ(r.device.attempts, 4) << "every added device is a new try";
    EXPECT_EQ(r.log.lines.size(), 1u) << "failed tries say nothing";

    // The music is switched off and on again while there is no sound.
    r.music->stop();
    EXPECT_FALSE(r.music->isPlaying());
    r.music->play();
    r.device.present = true;
    r.audio->deviceAdded();
    ASSERT_TRUE(r.audio->hasDevice());
    EXPECT_EQ(r.log.infos, 1);
    EXPECT_EQ(r.device.current->plays(*r.music), 1);
    // With the music's single play already counted, a total of 1 rules out the click and the
    // stopped loop.
    EXPECT_EQ(r.device.current->totalPlays(), 1u);
}

TEST(ReconnectingAudio, ASourceGoneWhileSilentIsNotRestarted) {
    Rig r;
    r.playTheUsualSounds();
    r.audio->deviceRemoved(r.device.currentId);
    r.engine.destroy(r.music->gameObject());
    // The frame lets the destroy take effect before the device returns.
    r.engine.runFrame();
    r.audio->deviceAdded();
    ASSERT_TRUE(r.audio->hasDevice());
    EXPECT_EQ(r.device.current->totalPlays(), 0u);
}

TEST(ReconnectingAudio, AnUnknownDeviceNumberTakesAnyOpenedDevicesRemovalAsItsOwn) {
    // The opener reports 0 here, which counts as not knowing the number. A removal of 0 is passed
    // over, while any other, such as 7, is taken as the loss of the open device.
    Rig r(true, 0);
    r.audio->deviceRemoved(0);
    EXPECT_TRUE(r.audio->hasDevice()) << "SDL's number for a device that was never opened";
    r.audio->deviceRemoved(7);
    EXPECT_FALSE(r.audio->hasDevice());
    EXPECT_EQ(r.log.warnings, 1);
}

// The game pauses its music while the field is paused; a device lost and
// found in that time must not start it, and the resume must.
TEST(ReconnectingAudio, APauseHoldsAcrossALostAndFoundDevice) {
    Rig r;
    r.playTheUsualSounds();
    r.music->pause();
    EXPECT_TRUE(r.device.current->isPaused(*r.music));

    r.audio->deviceRemoved(r.device.currentId);
    // No device is open at this point, so the answer comes from what ReconnectingAudio remembers
    // by itself.
    EXPECT_TRUE(r.audio->isPaused(*r.music));
    r.audio->deviceAdded();
    NullAudio& fresh = *r.device.current;
    // The loop is started on the new device and held there, so that resume has something to
    // continue.
    EXPECT_EQ(fresh.plays(*r.music), 1);
    EXPECT_TRUE(fresh.isPaused(*r.music)) << "the music came back playing during the pause";

    r.music->resume();
    EXPECT_FALSE(fresh.isPaused(*r.music));
    EXPECT_FALSE(r.audio->isPaused(*r.music));
    EXPECT_TRUE(r.music->isPlaying());

    // A pause of something that is not playing changes nothing.
    r.stoppedLoop->pause();
    EXPECT_FALSE(r.audio->isPaused(*r.stoppedLoop));
}
