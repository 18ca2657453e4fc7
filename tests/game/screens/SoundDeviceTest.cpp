/*
 * Runs the program headless from its title screen and takes the sound device away and gives it
 * back while it plays. Program wires a fake device through a ReconnectingAudio backend into the
 * engine, and its helpers press buttons, start a game and answer questions. The tests then compare
 * three things: what the current device has played, what the sources say they are playing, and
 * what is stored. Plays are counted per device, so the counts start again after a reconnection.
 */
#include "engine/audio/ReconnectingAudio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/Screens.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/shared/AudioManager.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/FakeSoundDevice.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using game::StoredKeys;

namespace {

// The whole program from its title screen, headless, its sound on a device
// that the test unplugs and plugs in again.
struct Program {
    // The store, log and device are declared before the engine and so outlive it; the engine is
    // given a pointer to the store and must not be left holding a dead one.
    engine::MemoryPrefs prefs;
    testsupport::LogLines log;
    testsupport::FakeSoundDevice device;
    engine::Engine engine;
    // Not owned: the engine takes the backend over, and this pointer is good only as long as the
    // engine keeps it.
    engine::ReconnectingAudio* audio = nullptr;

    Program() {
        // Listening comes first so that no line is missed, and the backend goes in before the
        // title starts, since the title starts the music.
        log.listen(engine.log());
        engine.setPrefs(&prefs);
        auto backend = std::make_unique<engine::ReconnectingAudio>(device.opener(), engine.log());
        audio = backend.get();
        engine.setAudioBackend(std::move(backend));
        game::registerScreens(engine);
        engine.startScreen(0);
        engine.runFrame();
    }
    // Throws on an unknown name, which fails the test at once instead of returning a reference to
    // nothing.
    engine::AudioSource& sound(const std::string& name) {
        for (game::Sound& s : engine.findComponent<game::AudioManager>()->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error("no sound " + name);
    }
    int heard(const std::string& name) { return device.current->plays(sound(name)); }
    // Skips a button that is waiting to be destroyed, so a leftover of the same name is not
    // pressed. A missing button is recorded as a failure, but the test goes on.
    void click(const std::string& name) {
        for (engine::UIButton* b : engine.buttons())
            if (b->gameObject().name() == name && !b->gameObject().isPendingDestroy()) {
                b->pointerDown();
                b->pointerUp(true);
                engine.runFrame();
                return;
            }
        ADD_FAILURE() << "no button " << name;
    }
    void startGame(int table) {
        engine.state<game::GameState>().timeTables = {table};
        engine.loadScreen(game::kGameScreen);
        engine.runFrame();
        engine.runFrame();
    }
    // The player butts the right box, and the frames run until the boxes are
    // still again.
    void answerRight() {
        auto* manager = engine.findComponent<game::GameManager>();
        const int slot = engine.state<game::GameState>().correctBoxPos;
        engine::GameObject& toucher = engine.createObject("toucher");
        toucher.setTag("Player");
        auto& c = toucher.addComponent<engine::BoxCollider>();
        c.setTrigger(true);
        toucher.setPosition({100, 100, 0});
        // The handler is called directly with a collider tagged Player, so no movement or physics
        // has to bring the two together.
        manager->answerBoxes[std::size_t(slot)]->getComponent<game::AnswerBox>()->onTriggerBegin(c);
        engine.destroy(toucher);
        for (int i = 0; i < 120; ++i) engine.runFrame();
    }
};

} // namespace

TEST(SoundDevice, TheGameGoesOnSilentThroughALostDeviceAndItsSoundComesBack) {
    Program p;
    ASSERT_TRUE(p.audio->hasDevice());
    EXPECT_EQ(p.heard("mus"), 1) << "the title starts the music";
    p.startGame(4);
    p.answerRight();
    EXPECT_EQ(p.prefs.getInt(StoredKeys::totQues(4)), 1);
    EXPECT_EQ(p.heard("box"), 1);

    p.engine.audio().deviceRemoved(p.device.currentId);
    ASSERT_FALSE(p.audio->hasDevice());
    const std::uint64_t framesBefore = p.engine.frameIndex();
    for (int i = 0; i < 3; ++i) p.answerRight();
    // Three answers of 120 frames each make 360: the loop kept its pace without a device.
    EXPECT_EQ(p.engine.frameIndex(), framesBefore + 360);
    // One answer before the loss and three after it.
    EXPECT_EQ(p.prefs.getInt(StoredKeys::totQues(4)), 4) << "the silent game counts its answers";
    EXPECT_EQ(p.prefs.getInt(StoredKeys::corr(4)), 4);
    EXPECT_TRUE(p.sound("mus").isPlaying()) << "the music is still wanted";
    // One warning for the loss itself; the sounds asked for during the silence add none.
    EXPECT_EQ(p.log.warnings, 1);
    EXPECT_EQ(p.log.errors, 0);

    p.engine.audio().deviceAdded();
    ASSERT_TRUE(p.audio->hasDevice());
    EXPECT_EQ(p.heard("mus"), 1) << "the music again, on the new device";
    // Effects missed during the silence are not made up for; only the looping music is taken up
    // again.
    EXPECT_EQ(p.heard("box"), 0);
    p.answerRight();
    EXPECT_EQ(p.heard("box"), 1) << "effects again";
    EXPECT_EQ(p.prefs.getInt(StoredKeys::totQues(4)), 5);
    EXPECT_EQ(p.log.warnings, 1);
    EXPECT_EQ(p.log.infos, 1);
}

TEST(SoundDevice, TheMusicComesBackOnlyIfItsToggleIsOnWhenTheDeviceReturns) {
    struct Case {
        int clicksWhileSilent;
        bool musicBack;
    };
    // The music starts on, so an even number of presses leaves it on and an odd number off: 0, 1
    // and 2 presses give on, off, on.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.clicksWhileSilent);
        Program p;
        p.engine.audio().deviceRemoved(p.device.currentId);
        for (int i = 0; i < c.clicksWhileSilent; ++i) p.click("MusicToggle");
        EXPECT_EQ(p.prefs.getInt(StoredKeys::kMusic), c.musicBack ? 1 : 0);
        // Without a device isPlaying still tells what is wanted, and that decides what the new
        // device gets to play.
        EXPECT_EQ(p.sound("mus").isPlaying(), c.musicBack);
        p.engine.audio().deviceAdded();
        ASSERT_TRUE(p.audio->hasDevice());
        EXPECT_EQ(p.heard("mus"), c.musicBack ? 1 : 0);
        EXPECT_EQ(p.sound("mus").isPlaying(), c.musicBack);
        EXPECT_EQ(p.log.warnings, 1);
    }
}
