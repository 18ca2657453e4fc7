/*
 * Checks the sound player, the two sound switches and the bomb button against an engine whose
 * audio backend only counts plays. Program builds the pieces by hand: player() makes an
 * AudioManager from a list of records, and settings() adds the toggles and the controller that
 * drives them. A test that needs stored switches writes them first, then makes the player, then
 * the settings, because the settings read the store and start the player's music. Results are read
 * from the sources, the toggles' pictures and the store.
 */
#include "../BombButtonSupport.h"
#include "engine/audio/AudioBackend.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "game/screens/soundButtonController.h"
#include "game/shared/AudioManager.h"

#include <gtest/gtest.h>

using namespace engine;
using game::AudioManager;
using game::Sound;

namespace {

// A short clip of constant level; the tests look at its identity and at play counts, never at how
// it sounds.
AudioClipRef clip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(441, 0.25f);
    return c;
}

struct Program {
    MemoryPrefs prefs;
    Engine engine;
    // Owned by the engine once the backend is moved in; kept here only to read the counts.
    NullAudio* audio;
    Program() {
        engine.setPrefs(&prefs);
        auto a = std::make_unique<NullAudio>();
        audio = a.get();
        engine.setAudioBackend(std::move(a));
    }
    // The records are filled in between beginBuild and endBuild, so the list is complete when the
    // build ends. The tests find the sources ready on return, without running a frame.
    AudioManager& player(std::vector<Sound> sounds, const char* name = "AudioManager") {
        engine.beginBuild();
        auto& p = engine.createObject(name).addComponent<AudioManager>();
        p.sounds = std::move(sounds);
        engine.endBuild();
        return p;
    }
    // Goes by position in the list, not by name, so two records sharing a name can be told apart.
    int plays(AudioManager& p, std::size_t i) { return audio->plays(*p.sounds[i].source); }

    // The sound settings with their two toggles, as the title screen has them.
    game::soundButtonController& settings() {
        engine.beginBuild();
        GameObject& music = engine.createObject("MusicToggle");
        music.addComponent<UIImage>();
        GameObject& fx = engine.createObject("EffectsToggle");
        fx.addComponent<UIImage>();
        auto& s = engine.createObject("SoundSettings").addComponent<game::soundButtonController>();
        s.musicButtonOn = makeSprite("musicOn");
        s.musicButtonOff = makeSprite("musicOff");
        s.effectsButtonOn = makeSprite("effectsOn");
        s.effectsButtonOff = makeSprite("effectsOff");
        s.musicToggle = &music;
        s.effectsToggle = &fx;
        engine.endBuild();
        // One frame runs before the controller is handed back, so callers see the state after its
        // start.
        engine.runFrame();
        return s;
    }
    // An unknown toggle gives an empty string, which matches none of the expected pictures.
    std::string picture(const char* toggle) {
        for (GameObject* o : engine.objectsInOrder())
            if (o->name() == toggle) return o->getComponent<UIImage>()->spriteName();
        return {};
    }
};

// The tests rely on this order: index 0 is the looping music, index 1 the click.
std::vector<Sound> standardSounds() {
    return {Sound{"mus", clip("mus"), 0.5f, 1, true}, Sound{"button", clip("button")}};
}

} // namespace

TEST(AudioManager, SourcesAreMadeSilentAndPlayByName) {
    Program p;
    // The first record sets every field, in the order name, clip, volume, pitch, loop,
    // playOnCreate; the second leaves all but name and clip at their defaults.
    AudioManager& player = p.player({Sound{"a", clip("a"), 0.3f, 1.5f, true, true}, Sound{"b", clip("b")}});
    ASSERT_NE(player.sounds[0].source, nullptr);
    const AudioSource& src = *player.sounds[0].source;
    EXPECT_EQ(src.clip, player.sounds[0].clip);
    EXPECT_FLOAT_EQ(src.volume, 0.3f);
    EXPECT_FLOAT_EQ(src.pitch, 1.5f);
    EXPECT_TRUE(src.loop);
    EXPECT_TRUE(src.playOnCreate);
    EXPECT_EQ(p.audio->totalPlays(), 0u) << "nothing starts at creation, even with playOnCreate";
    player.Play("b");
    player.Play("b");
    EXPECT_EQ(p.plays(player, 1), 2);
    EXPECT_TRUE(player.sounds[1].source->isPlaying());
    player.Stop("b");
    EXPECT_FALSE(player.sounds[1].source->isPlaying());
    player.Play("nothing by this name");
    player.Play("B");
    // Still the two plays of "b": an unknown name and a name in the wrong case are passed over
    // without an error.
    EXPECT_EQ(p.audio->totalPlays(), 2u);
}

// Lookup by name stops at the first match, so the order of the list decides and the second "coin"
// is out of reach by name.
TEST(AudioManager, TheFirstOfTwoRecordsWithOneNameIsTheOnePlayed) {
    Program p;
    AudioManager& player = p.player({Sound{"coin", clip("first")}, Sound{"coin", clip("second")}});
    player.Play("coin");
    EXPECT_EQ(p.plays(player, 0), 1);
    EXPECT_EQ(p.plays(player, 1), 0);
}

TEST(AudioManager, ALaterCopyRemovesItselfAndTheFirstSurvivesLoads) {
    Program p;
    p.engine.addScreen("title", [](Engine&) {});
    p.engine.addScreen("next", [](Engine& e) {
        e.beginBuild();
        // The next screen brings a player of its own with a different "mus" clip, so a survivor
        // that gave way to the copy would be noticed.
        e.createObject("copy").addComponent<AudioManager>().sounds = {Sound{"mus", clip("other")}};
        e.endBuild();
    });
    p.engine.startScreen(0);
    AudioManager& first = p.player(standardSounds());
    first.Play("mus");
    p.engine.loadScreen("next");
    p.engine.runFrame();
    EXPECT_EQ(p.engine.findComponent<AudioManager>(), &first) << "finds reach the survivor";
    EXPECT_EQ(AudioManager::instance(p.engine).get(), &first);
    // The finds must already reach the first player one frame after the load; the count of objects
    // is taken only after a second frame.
    p.engine.runFrame();
    int players = 0;
    for (GameObject* o : p.engine.objectsInOrder()) players += o->getComponent<AudioManager>() != nullptr;
    EXPECT_EQ(players, 1);
    EXPECT_TRUE(first.sounds[0].source->isPlaying()) << "the music goes on across the load";
}

// With an empty store the settings write 1 for both switches, and the music starts without a
// press.
TEST(SoundSettings, FirstRunCreatesBothSwitchesAndStartsTheMusic) {
    Program p;
    AudioManager& player = p.player(standardSounds());
    p.settings();
    EXPECT_EQ(p.prefs.getInt("music"), 1);
    EXPECT_EQ(p.prefs.getInt("effect"), 1);
    EXPECT_TRUE(player.sounds[0].source->isPlaying());
    EXPECT_EQ(p.picture("MusicToggle"), "musicOn");
    EXPECT_EQ(p.picture("EffectsToggle"), "effectsOn");
}

// The two stored values, then what the start should make of them: whether the music plays and
// which picture each toggle shows.
struct StoredSwitches {
    int music, effect;
    bool musicPlays;
    const char* musicPicture;
    const char* effectsPicture;
};

TEST(SoundSettings, StoredValuesDecideTheStart) {
    const StoredSwitches cases[] = {
        {0, 0, false, "musicOff", "effectsOff"},
        {5, 5, true, "musicOn", "effectsOn"}, // any value but 0 is on for the toggles
        {1, 0, true, "musicOn", "effectsOff"},
    };
    for (const auto& c : cases) {
        Program p;
        p.prefs.setInt("music", c.music);
        p.prefs.setInt("effect", c.effect);
        // The switches are stored before this, as the settings act on them when they start.
        AudioManager& player = p.player(standardSounds());
        p.settings();
        EXPECT_EQ(player.sounds[0].source->isPlaying(), c.musicPlays) << c.music;
        EXPECT_EQ(p.picture("MusicToggle"), c.musicPicture);
        EXPECT_EQ(p.picture("EffectsToggle"), c.effectsPicture);
        // The start does not tidy the value: a stored 5 stays 5 and is not rewritten as 1.
        EXPECT_EQ(p.prefs.getInt("music"), c.music) << "an existing switch is kept";
    }
}

TEST(SoundSettings, TogglesFlipStoreAndAlwaysClick) {
    Program p;
    p.prefs.setInt("effect", 0);
    AudioManager& player = p.player(standardSounds());
    auto& settings = p.settings();
    // No music key was stored, so the start created it as 1 and this turn takes it to 0.
    settings.MusicTurn();
    EXPECT_EQ(p.prefs.getInt("music"), 0);
    EXPECT_FALSE(player.sounds[0].source->isPlaying());
    EXPECT_EQ(p.picture("MusicToggle"), "musicOff");
    EXPECT_EQ(p.plays(player, 1), 1) << "the click is heard with effects off";
    settings.FxTurn();
    EXPECT_EQ(p.prefs.getInt("effect"), 1);
    EXPECT_EQ(p.picture("EffectsToggle"), "effectsOn");
    settings.FxTurn();
    EXPECT_EQ(p.prefs.getInt("effect"), 0);
    EXPECT_EQ(p.picture("EffectsToggle"), "effectsOff");
    // One click from the music turn and two from the effects turns, the last of which switched
    // effects off and was still heard.
    EXPECT_EQ(p.plays(player, 1), 3);
    settings.MusicTurn();
    EXPECT_EQ(p.prefs.getInt("music"), 1);
    EXPECT_TRUE(player.sounds[0].source->isPlaying());
    settings.quit();
    EXPECT_TRUE(p.engine.quitRequested());
}

// Tries both sides of the threshold, 9 and 10, and a store with no coins key, which must look the
// same as 0 coins.
TEST(BombButton, LitFromTenCoins) {
    struct Case {
        std::optional<int> coins;
        bool lit;
    };
    for (const Case& c : {Case{9, false}, Case{10, true}, Case{std::nullopt, false}, Case{250, true}, Case{0, false}}) {
        Program p;
        if (c.coins) p.prefs.setInt("coins", *c.coins);
        auto [b, button, bomb] = testsupport::addBombButton(p.engine);
        bomb.checkStatus();
        EXPECT_EQ(b.getComponent<UIImage>()->spriteName(), c.lit ? "bombOn" : "bombOff");
        // The picture and the button's readiness must change together, or a dark button could be
        // pressed or a lit one be dead.
        EXPECT_EQ(button.interactable, c.lit);
    }
}
