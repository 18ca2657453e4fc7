// The pause of the game screen: every way in and out, what stands still
// while paused, the panel's sound toggles, and when no pause is possible.
#include "../quiz/QuizTestSupport.h"

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/UIButton.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIPanel.h"
#include "engine/render/UIText.h"
#include "game/layouts/LayoutKit.h"
#include "game/screens/AudioManager.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quiztest;
using engine::Key;
using engine::PointerEvent;
using game::StoredKeys;

namespace {

engine::AudioClipRef clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(441, 0.25f);
    return c;
}

// The game screen with a sound player and a real SDL window (on the dummy
// driver) whose events go through SdlInput, as in the program.
struct PausableGame : GameScreen {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlInput> sdl;
    game::AudioManager* sounds = nullptr;

    explicit PausableGame(std::vector<std::pair<std::string, int>> stored = {{StoredKeys::kCoins, 20}})
        : GameScreen({3, 7}, 1, withSwitches(std::move(stored))) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window = std::make_unique<engine::SdlWindow>("test", 1280, 720);
        sdl = std::make_unique<engine::SdlInput>(*window);
        engine.beginBuild();
        auto& player = engine.createObject("AudioManager").addComponent<game::AudioManager>();
        player.sounds = {{"mus", clip("mus"), 1, 1, true}, {"button", clip("button")}, {"box", clip("box")}};
        engine.keepAcrossLoads(player.gameObject());
        engine.endBuild();
        sounds = &player;
        sound("mus").play();
        engine.runFrame();
    }
    static std::vector<std::pair<std::string, int>> withSwitches(std::vector<std::pair<std::string, int>> stored) {
        stored.push_back({StoredKeys::kMusic, 1});
        stored.push_back({StoredKeys::kEffect, 1});
        return stored;
    }

    engine::GameObject* named(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && !o->isPendingDestroy()) return o;
        return nullptr;
    }
    engine::AudioSource& sound(const std::string& name) {
        for (auto& s : sounds->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error("no sound " + name);
    }
    bool visible(const std::string& name) {
        engine::GameObject* o = named(name);
        return o && o->activeInHierarchy();
    }
    bool paused() { return visible("PausePanel") && engine.paused(); }
    std::string picture(const std::string& name) { return named(name)->getComponent<engine::UIImage>()->spriteName(); }

    engine::Vec2 centre(const std::string& name) {
        const engine::Rect r = named(name)->getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void pointer(PointerEvent::Kind kind, int finger, const std::string& name) {
        engine.input().pushPointer({kind, finger, centre(name)});
    }
    void tap(const std::string& name) {
        pointer(PointerEvent::Kind::Down, 9, name);
        pointer(PointerEvent::Kind::Up, 9, name);
        engine.runFrame();
    }
    void press(Key key) {
        engine.input().pushKeyPress(key);
        engine.runFrame();
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(id);
        sdl->handle(e, engine, engine.input());
    }
    // The window has the focus, as the window manager gives it at the start.
    void focus() {
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        engine.runFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    engine::GameObject& character() { return *engine.findWithTag("Player"); }
};

struct Way {
    const char* name;
    std::function<void(PausableGame&)> act;
};

} // namespace

TEST(GamePause, TheButtonThePKeyLeavingTheWindowAndMinimisingPause) {
    const Way ways[] = {
        {"the pause button", [](PausableGame& g) { g.tap("PauseButton"); }},
        {"the P key", [](PausableGame& g) { g.press(Key::P); }},
        {"the pad's Start", [](PausableGame& g) { g.press(Key::GamepadStart); }},
        // A stray Escape or B must not lose the game.
        {"Escape", [](PausableGame& g) { g.press(Key::Escape); }},
        {"the pad's B", [](PausableGame& g) { g.press(Key::GamepadB); }},
        {"the focus lost after it was gained",
         [](PausableGame& g) {
             g.focus();
             g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
             g.engine.runFrame();
         }},
        {"minimised",
         [](PausableGame& g) {
             g.windowEvent(SDL_WINDOWEVENT_MINIMIZED);
             g.engine.runFrame();
         }},
        {"hidden",
         [](PausableGame& g) {
             g.windowEvent(SDL_WINDOWEVENT_HIDDEN);
             g.engine.runFrame();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PausableGame g;
        ASSERT_FALSE(g.paused());
        way.act(g);
        EXPECT_TRUE(g.paused());
        EXPECT_TRUE(g.sound("mus").isPaused()) << "the music holds";
        g.engine.runFrame();
        EXPECT_TRUE(g.engine.framePaused());
        EXPECT_EQ(g.engine.screenName(g.engine.currentScreen()), game::kGameScreen);
    }
}

TEST(GamePause, AFocusLostThatWasNeverGainedDoesNotPause) {
    PausableGame g;
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.frames(3);
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(g.engine.framePaused());
}

TEST(GamePause, NothingOnTheFieldMovesOrCountsWhilePaused) {
    PausableGame g;
    g.buttWrong(); // a zombie on its way
    g.frames(30);
    g.pointer(PointerEvent::Kind::Down, 1, "MoveRight");
    g.frames(10);
    g.press(Key::P);
    ASSERT_TRUE(g.paused());
    // A right box butted as the pause began: its coin and its next question
    // must wait too.
    g.buttRight();
    g.engine.runFrame(); // the test's own toucher goes

    engine::GameObject* zombie = g.engine.findWithTag("Enemy");
    engine::GameObject* coin = g.named("goldCoin");
    ASSERT_NE(zombie, nullptr);
    ASSERT_NE(coin, nullptr);
    const engine::ObjectHandle coinHandle = coin->handle();
    struct Look {
        float zombieX, characterX, characterY, coinY, boxY;
        int factor0, factor1, answer0, coins;
        std::string coinLabel, correctLabel;
        std::size_t objects;
        bool operator==(const Look&) const = default;
    };
    auto look = [&] {
        return Look{zombie->position().x,
                    g.character().position().x,
                    g.character().position().y,
                    coin->position().y,
                    g.box(g.state().correctBoxPos).position().y,
                    g.shownFactor(0),
                    g.shownFactor(1),
                    g.shown(0),
                    g.prefs.getInt(StoredKeys::kCoins),
                    g.game->totCoinsText->text,
                    g.game->correctCounterText->text,
                    g.engine.objectCount()};
    };
    const Look before = look();
    g.frames(600); // ten seconds: longer than a coin lives
    const Look after = look();
    EXPECT_TRUE(after == before) << "nothing moved, spawned, went or counted: zombie " << before.zombieX << " -> "
                                 << after.zombieX << ", character " << before.characterX << " -> " << after.characterX
                                 << ", objects " << before.objects << " -> " << after.objects;
    EXPECT_TRUE(g.engine.isAlive(coinHandle));
    EXPECT_TRUE(g.state().newQuestion) << "the next question is still to come";

    g.press(Key::P);
    ASSERT_FALSE(g.paused());
    g.frames(2);
    EXPECT_FALSE(g.state().newQuestion) << "asked at the resume";
    EXPECT_EQ(g.game->correctCounterText->text, "1");
    EXPECT_GT(g.character().position().x, before.characterX) << "the finger still holds the move button";
    EXPECT_NE(zombie->position().x, before.zombieX);
    // An untouched coin lives about 7 s of play, however long the pause was.
    g.pointer(PointerEvent::Kind::Up, 1, "MoveRight");
    g.frames(300);
    EXPECT_TRUE(g.engine.isAlive(coinHandle) || g.prefs.getInt(StoredKeys::kCoins) > before.coins);
    g.frames(200);
    EXPECT_FALSE(g.engine.isAlive(coinHandle));
}

TEST(GamePause, ThePanelsTogglesFlipTheStoredSwitchesAndTheMusicWaitsForTheResume) {
    PausableGame g;
    g.press(Key::P);
    ASSERT_TRUE(g.paused());
    EXPECT_EQ(g.picture("MusicToggle"), "musicOn");
    EXPECT_EQ(g.picture("EffectsToggle"), "effectsOn");

    g.tap("EffectsToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kEffect), 0);
    EXPECT_EQ(g.picture("EffectsToggle"), "effectsOff");
    EXPECT_TRUE(g.sound("button").isPlaying()) << "a toggle's click is heard while paused";
    g.tap("EffectsToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kEffect), 1);
    EXPECT_EQ(g.picture("EffectsToggle"), "effectsOn");

    g.tap("MusicToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kMusic), 0);
    EXPECT_EQ(g.picture("MusicToggle"), "musicOff");
    EXPECT_FALSE(g.sound("mus").isPlaying());
    g.tap("MusicToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kMusic), 1);
    EXPECT_EQ(g.picture("MusicToggle"), "musicOn");
    EXPECT_FALSE(g.sound("mus").isPlaying()) << "music turned on while paused waits";
    g.frames(30);
    EXPECT_FALSE(g.sound("mus").isPlaying());
    EXPECT_TRUE(g.paused());

    g.tap("ResumeButton");
    EXPECT_FALSE(g.paused());
    EXPECT_TRUE(g.sound("mus").isPlaying());
    EXPECT_FALSE(g.sound("mus").isPaused());
}

TEST(GamePause, MusicOnHoldGoesOnAtTheResumeAndEffectsStop) {
    PausableGame g;
    const auto* audio = static_cast<const engine::NullAudio*>(&g.engine.audio());
    g.sound("box").play();
    const int musicPlays = audio->plays(g.sound("mus"));
    g.press(Key::P);
    EXPECT_TRUE(g.sound("mus").isPaused());
    EXPECT_FALSE(g.sound("box").isPlaying()) << "an effect is cut at the pause";
    g.press(Key::P);
    EXPECT_FALSE(g.paused());
    EXPECT_TRUE(g.sound("mus").isPlaying());
    EXPECT_FALSE(g.sound("mus").isPaused());
    EXPECT_EQ(audio->plays(g.sound("mus")), musicPlays) << "resumed, not started again";
    EXPECT_FALSE(g.sound("box").isPlaying());

    // Music switched off before the game: the pause and the resume leave it off.
    g.tap("PauseButton");
    g.tap("MusicToggle");
    g.tap("ResumeButton");
    EXPECT_FALSE(g.sound("mus").isPlaying());
    g.press(Key::P);
    g.press(Key::P);
    EXPECT_FALSE(g.sound("mus").isPlaying());
}

TEST(GamePause, EveryWayOutResumesThePlay) {
    const Way ways[] = {
        {"the resume button", [](PausableGame& g) { g.tap("ResumeButton"); }},
        {"the P key", [](PausableGame& g) { g.press(Key::P); }},
        {"the pad's Start", [](PausableGame& g) { g.press(Key::GamepadStart); }},
        {"Escape", [](PausableGame& g) { g.press(Key::Escape); }},
        {"the pad's B", [](PausableGame& g) { g.press(Key::GamepadB); }},
        {"Enter", [](PausableGame& g) { g.press(Key::Enter); }},
        {"the pad's A", [](PausableGame& g) { g.press(Key::GamepadA); }},
        {"an arrow, then Enter on the focus",
         [](PausableGame& g) {
             g.press(Key::Down);
             EXPECT_EQ(g.engine.input().focused(g.engine), g.named("ResumeButton")->getComponent<engine::UIButton>())
                 << "the focus starts on the resume button";
             EXPECT_TRUE(g.paused());
             g.press(Key::Enter);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PausableGame g;
        g.press(Key::P);
        ASSERT_TRUE(g.paused());
        const double time = g.engine.time();
        way.act(g);
        EXPECT_FALSE(g.paused());
        EXPECT_FALSE(g.visible("PausePanel"));
        EXPECT_EQ(g.engine.time(), time) << "the frame of the resume is still paused";
        g.engine.runFrame();
        EXPECT_GT(g.engine.time(), time);
        EXPECT_TRUE(g.visible("GameManager")) << "still the game screen";
    }
}

TEST(GamePause, EnterOnAToggleInFocusTurnsItAndDoesNotResume) {
    PausableGame g;
    g.press(Key::P);
    g.press(Key::Down); // the focus on the resume button
    g.press(Key::Down); // and down to the toggles
    g.press(Key::Enter);
    EXPECT_TRUE(g.paused());
    EXPECT_TRUE(g.prefs.getInt(StoredKeys::kMusic) == 0 || g.prefs.getInt(StoredKeys::kEffect) == 0);
}

// The arrows walked the focus to a switch at the last pause; at this one
// Enter must go on, not turn that switch.
TEST(GamePause, EachPauseStartsOnResumeWhereverTheLastOneLeftTheFocus) {
    struct Case {
        const char* name;
        Key arrow;
        const char* toggle;
        const char* storedKey;
    };
    const Case cases[] = {{"Right, Right to the effects", Key::Right, "EffectsToggle", StoredKeys::kEffect},
                          {"Left, Left to the music", Key::Left, "MusicToggle", StoredKeys::kMusic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PausableGame g;
        g.press(Key::P);
        g.press(c.arrow);
        g.press(c.arrow);
        ASSERT_EQ(g.engine.input().focused(g.engine), g.named(c.toggle)->getComponent<engine::UIButton>());
        g.press(Key::P);
        ASSERT_FALSE(g.paused());
        g.press(Key::P);
        ASSERT_TRUE(g.paused());
        EXPECT_EQ(g.engine.input().focused(g.engine), nullptr) << "no ring left over from the last pause";
        g.press(Key::Enter);
        EXPECT_FALSE(g.paused()) << "Enter goes on";
        EXPECT_EQ(g.prefs.getInt(c.storedKey), 1) << "and the switch stays on";
        // And the first arrow of the next pause lands on Resume, as at the first.
        g.press(Key::P);
        g.press(c.arrow);
        EXPECT_EQ(g.engine.input().focused(g.engine), g.named("ResumeButton")->getComponent<engine::UIButton>());
    }
}

TEST(GamePause, TheFocusComingBackDoesNotResumeAndAResumeWhileAwayHolds) {
    PausableGame g;
    g.focus();
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.engine.runFrame();
    ASSERT_TRUE(g.paused());
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    g.frames(120);
    EXPECT_TRUE(g.paused()) << "the player says when to go on";
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.frames(5);
    g.tap("ResumeButton");
    g.frames(60);
    EXPECT_FALSE(g.paused()) << "a departure while paused is not a new one after the resume";
    // Still away after the resume: no second pause until the player leaves again.
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    g.windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    g.engine.runFrame();
    EXPECT_TRUE(g.paused());
}

// The card's way out of the game, by touch, keyboard or pad: as the back
// button, to the table selection with a click, and nothing left paused or held.
TEST(GamePause, LeaveGameLeavesForTheTableSelectionAndEndsThePause) {
    const Way ways[] = {
        {"a tap", [](PausableGame& g) { g.tap("LeaveGameButton"); }},
        {"the arrows and Enter",
         [](PausableGame& g) {
             for (Key k : {Key::Down, Key::Down, Key::Down}) g.press(k);
             EXPECT_EQ(g.engine.input().focused(g.engine),
                       g.named("LeaveGameButton")->getComponent<engine::UIButton>())
                 << "Resume, a switch, then Leave game";
             g.press(Key::Enter);
         }},
        {"the d-pad and A",
         [](PausableGame& g) {
             for (Key k : {Key::DpadDown, Key::DpadDown, Key::DpadDown}) g.press(k);
             g.press(Key::GamepadA);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PausableGame g;
        const auto* audio = static_cast<const engine::NullAudio*>(&g.engine.audio());
        g.press(Key::P);
        ASSERT_TRUE(g.paused());
        ASSERT_NE(g.named("LeaveGameButton"), nullptr);
        const int clicks = audio->plays(g.sound("button"));
        way.act(g);
        EXPECT_EQ(audio->plays(g.sound("button")), clicks + 1) << "the back button's click";
        g.engine.runFrame();
        EXPECT_EQ(g.engine.screenName(g.engine.currentScreen()), game::kSelectQuestionsScreen);
        EXPECT_FALSE(g.engine.paused());
        EXPECT_FALSE(g.sounds->held());
        EXPECT_FALSE(g.engine.framePaused());
    }
}

// The card holds Resume, the two switches and Leave game apart from each
// other and from their captions, and nothing of it reaches into the strip
// kept for the advert banner.
TEST(GamePause, TheCardsButtonsStandApartOnItAndClearOfTheBannerStrip) {
    PausableGame g;
    g.press(Key::P);
    engine::GameObject* cardObject = g.named("PausePanel")->findChild("Card");
    ASSERT_NE(cardObject, nullptr);
    ASSERT_NE(cardObject->findChild("LeaveGameButton"), nullptr);
    const auto rectOf = [&](const std::string& name) {
        engine::GameObject* o = name == "Card" ? cardObject : cardObject->findChild(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    };
    const auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const engine::Rect card = rectOf("Card");
    const engine::Rect strip = game::LayoutKit::kBannerStrip;
    EXPECT_FALSE(overlap(card, strip));
    const std::vector<std::string> parts = {"Heading", "ResumeButton", "ResumeCaption", "MusicToggle",
                                            "EffectsToggle", "LeaveGameButton"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const engine::Rect r = rectOf(parts[i]);
        EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.width <= card.x + card.width &&
                    r.y + r.height <= card.y + card.height)
            << parts[i] << " lies on the card";
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(overlap(r, rectOf(parts[j]))) << parts[i] << " and " << parts[j];
    }
    EXPECT_EQ(cardObject->findChild("LeaveGameButton")->findChild("Caption")->getComponent<engine::UIText>()->text,
              "Leave game");
}

TEST(GamePause, NoPauseWhileTheResultsPanelShows) {
    PausableGame g;
    g.game->numOfQuestionsAsked = 1;
    g.buttRight();
    g.engine.runFrame();
    g.settle();
    ASSERT_TRUE(g.game->gameOverScreen->activeInHierarchy());
    g.engine.runFrame();
    EXPECT_FALSE(g.visible("PauseButton")) << "no button that does nothing";
    g.press(Key::P);
    g.focus();
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.frames(3);
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(g.engine.framePaused());
    EXPECT_FALSE(g.sound("mus").isPaused());
}

TEST(GamePause, BehindAFullScreenAdvertNoPauseAndALeaveStillAwayAtItsEndPauses) {
    struct Case {
        const char* name;
        bool backBeforeTheEnd;
        bool pausedAtTheEnd;
    };
    const Case cases[] = {{"still away when the advert ends", false, true},
                          {"back before the advert ends", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PausableGame g;
        g.engine.beginBuild();
        engine::GameObject& advert = g.engine.createObject("LocalAdvert");
        advert.addComponent<engine::RectTransform>().size = {1280, 720};
        advert.addComponent<engine::UIPanel>().modal = true;
        g.engine.endBuild();
        g.engine.runFrame();
        g.tap("PauseButton");
        for (Key k : {Key::P, Key::Escape, Key::GamepadB}) g.press(k);
        EXPECT_FALSE(g.paused()) << "the advert takes every press";
        EXPECT_EQ(g.engine.screenName(g.engine.currentScreen()), game::kGameScreen);
        g.focus();
        g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        g.frames(3);
        EXPECT_FALSE(g.paused());
        if (c.backBeforeTheEnd) g.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        g.engine.runFrame();
        g.engine.destroy(advert);
        g.frames(2);
        EXPECT_EQ(g.paused(), c.pausedAtTheEnd);
    }
}

TEST(GamePause, AMoveButtonOrJumpLetGoWhilePausedLeavesTheCharacterStillAfterTheResume) {
    const Way holds[] = {
        {"the move button", [](PausableGame& g) { g.pointer(PointerEvent::Kind::Down, 1, "MoveRight"); }},
        {"the right arrow", [](PausableGame& g) { g.engine.input().setAxis("Horizontal", 1); }},
        {"space", [](PausableGame& g) { g.engine.input().setKeyHeld(Key::Space, true); }},
    };
    const Way releases[] = {
        {"the move button", [](PausableGame& g) { g.pointer(PointerEvent::Kind::Up, 1, "MoveRight"); }},
        {"the right arrow", [](PausableGame& g) { g.engine.input().setAxis("Horizontal", 0); }},
        {"space", [](PausableGame& g) { g.engine.input().setKeyHeld(Key::Space, false); }},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(holds[i].name);
        PausableGame g;
        g.frames(60); // on the ground
        holds[i].act(g);
        g.tap("PauseButton");
        ASSERT_TRUE(g.paused());
        releases[i].act(g);
        g.frames(5);
        g.tap("ResumeButton");
        g.frames(20); // what was moving comes to rest
        const engine::Vec3 at = g.character().position();
        g.frames(60);
        EXPECT_NEAR(g.character().position().x, at.x, 0.01f);
        EXPECT_NEAR(g.character().position().y, at.y, 0.01f);
    }
}

TEST(GamePause, LeavingTheScreenEndsThePause) {
    PausableGame g;
    g.press(Key::P);
    ASSERT_TRUE(g.sounds->held());
    g.engine.loadScreen(game::kTitleScreen);
    g.engine.runFrame();
    EXPECT_FALSE(g.engine.paused());
    EXPECT_FALSE(g.sounds->held()) << "the sounds are not left on hold";
    g.engine.runFrame();
    EXPECT_FALSE(g.engine.framePaused());
}

// Overlays made after the screen (the advert banner is one) draw over it;
// the pause card must draw over them in turn.
TEST(GamePause, TheCardDrawsOverWhatWasMadeAfterTheScreen) {
    PausableGame g;
    g.engine.beginBuild();
    engine::GameObject& banner = g.engine.createObject("LocalBanner");
    banner.addComponent<engine::RectTransform>().size = {640, 64};
    g.engine.endBuild();
    g.engine.runFrame();
    g.tap("PauseButton");
    ASSERT_TRUE(g.paused());
    const auto& order = g.engine.objectsInOrder();
    const auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), g.named(name)) - order.begin();
    };
    EXPECT_GT(at("PausePanel"), at("LocalBanner"));
    const engine::GameObject* last = order.back();
    while (last->parent() && last->name() != "PausePanel") last = last->parent();
    EXPECT_EQ(last->name(), "PausePanel") << "the last thing drawn is part of the card";
}
