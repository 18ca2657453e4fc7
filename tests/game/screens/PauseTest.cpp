// The pause of the game screen: every way in and out, what stands still
// while paused, and when no pause is possible. The card itself is in
// PauseCardTest.
#include "tests/game/screens/PausableGame.h"

#include "engine/physics/Rigidbody.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRouter.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

using namespace testsupport;

// Each way in gets a fresh game, so no pause or focus state carries over from the one before.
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
             // The focus has to be gained first: a loss without it does not pause, as the next
             // test shows.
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
        // One more frame, begun with the pause already in force, before framePaused() is asked
        // about it.
        g.engine.runFrame();
        EXPECT_TRUE(g.engine.framePaused());
        // Escape and B pause here; they must not also lead to another screen.
        EXPECT_EQ(g.engine.screenName(g.engine.currentScreen()), game::kGameScreen);
    }
}

// Covers a window that starts without the focus. Three frames give a late pause time to show
// itself.
TEST(GamePause, AFocusLostThatWasNeverGainedDoesNotPause) {
    PausableGame g;
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.frames(3);
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(g.engine.framePaused());
}

// Takes a snapshot of the field just after the pause, runs 600 paused frames and compares. Then it
// resumes and checks that what was held back, the question, the walk, the zombie and the coin's
// life, goes on from where it stopped.
TEST(GamePause, NothingOnTheFieldMovesOrCountsWhilePaused) {
    PausableGame g;
    g.buttWrong(); // a zombie on its way
    g.frames(30);
    // Finger 1 stays down through the whole pause and is lifted only near the end, so the walk
    // after the resume must come from this same press.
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
    // The coin is gone by the end of the test, so its life is asked through the handle, which can
    // still be queried when the pointer no longer can.
    const engine::ObjectHandle coinHandle = coin->handle();
    struct Look {
        float zombieX, characterX, characterY, coinY, boxY;
        int factor0, factor1, answer0, coins;
        std::string coinLabel, correctLabel;
        std::size_t objects;
        // Compares the floats exactly: a paused field may not drift even by a rounding step.
        bool operator==(const Look&) const = default;
    };
    // Reads the zombie and the coin through their pointers, so it may be called only while both
    // are alive.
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
    // The frame that took the resume press was itself still paused, so these two are the first
    // frames of play.
    g.frames(2);
    EXPECT_FALSE(g.state().newQuestion) << "asked at the resume";
    EXPECT_EQ(g.game->correctCounterText->text, "1");
    EXPECT_GT(g.character().position().x, before.characterX) << "the finger still holds the move button";
    EXPECT_NE(zombie->position().x, before.zombieX);
    // An untouched coin lives about 7 s of play, however long the pause was.
    g.pointer(PointerEvent::Kind::Up, 1, "MoveRight");
    // At 60 frames a second these 300 make about 5 s of play, so the coin is still there or has
    // been picked up. The 200 after them bring it to over 8 s, past its 7. Had the ten paused
    // seconds counted, it would already be gone at the first check.
    g.frames(300);
    EXPECT_TRUE(g.engine.isAlive(coinHandle) || g.prefs.getInt(StoredKeys::kCoins) > before.coins);
    g.frames(200);
    EXPECT_FALSE(g.engine.isAlive(coinHandle));
}

TEST(GamePause, MusicOnHoldGoesOnAtTheResumeAndEffectsStop) {
    PausableGame g;
    // NullAudio counts the plays of each source, which the interface does not offer. The cast is
    // unchecked, so it holds only while the test engine runs on that backend.
    const auto* audio = static_cast<const engine::NullAudio*>(&g.engine.audio());
    g.sound("box").play();
    // An unchanged count after the resume tells music that goes on from music started afresh;
    // isPlaying() is true for both.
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
    // A second pause and resume with the switch off: the resume may bring back only music that the
    // pause put on hold.
    g.press(Key::P);
    g.press(Key::P);
    EXPECT_FALSE(g.sound("mus").isPlaying());
}

// Every case starts from a pause made with the P key, so only the way out differs.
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
             // The first arrow only places the focus and must not resume; the Enter after it acts
             // on the focused button, while the plain Enter case has no focus at all.
             g.press(Key::Down);
             EXPECT_EQ(g.engine.ui().focused(), g.named("ResumeButton")->getComponent<engine::UIButton>())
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
        // Read while paused. The clock stands still, so the equality below can be exact, and only
        // the frame after the resume moves it on.
        const double time = g.engine.time();
        way.act(g);
        EXPECT_FALSE(g.paused());
        EXPECT_FALSE(g.visible("PausePanel"));
        EXPECT_EQ(g.engine.time(), time) << "the frame of the resume is still paused";
        g.engine.runFrame();
        EXPECT_GT(g.engine.time(), time);
        // Guards against Escape or B closing the card and leaving the game with the same press.
        EXPECT_TRUE(g.visible("GameManager")) << "still the game screen";
    }
}

// Follows one player through leaving, coming back, leaving again while paused and resuming while
// away. A departure pauses once, and only a return makes the next one count.
TEST(GamePause, TheFocusComingBackDoesNotResumeAndAResumeWhileAwayHolds) {
    PausableGame g;
    g.focus();
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.engine.runFrame();
    ASSERT_TRUE(g.paused());
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    g.frames(120);
    EXPECT_TRUE(g.paused()) << "the player says when to go on";
    // This loss arrives during the pause, so it must be used up there and not wait for the resume
    // to pause again.
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.frames(5);
    g.tap("ResumeButton");
    g.frames(60);
    EXPECT_FALSE(g.paused()) << "a departure while paused is not a new one after the resume";
    // Still away after the resume: no second pause until the player leaves again.
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // No frame runs between the return and the minimise, yet the return must register for this to
    // be a new departure.
    g.windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    g.engine.runFrame();
    EXPECT_TRUE(g.paused());
}

TEST(GamePause, NoPauseWhileTheResultsPanelShows) {
    PausableGame g;
    // With the count at 1, a single right box is enough to bring up the results panel.
    g.game->numOfQuestionsAsked = 1;
    g.buttRight();
    g.engine.runFrame();
    g.settle();
    ASSERT_TRUE(g.game->gameOverScreen->activeInHierarchy());
    g.engine.runFrame();
    EXPECT_FALSE(g.visible("PauseButton")) << "no button that does nothing";
    g.press(Key::P);
    // Without the gain the loss would be ignored anyway, and the check below would prove nothing
    // about the panel.
    g.focus();
    g.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g.frames(3);
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(g.engine.framePaused());
    EXPECT_FALSE(g.sound("mus").isPaused());
}

// While the advert shows, a departure is only remembered. When it ends, the game pauses if the
// window is still away and plays on if the focus came back in time.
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
        // Modal and as large as the window, so it stands between the player and the pause button,
        // and the pause keys do not reach the game either.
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
        // Coming back cancels the remembered departure, so the end of the advert finds nothing to
        // pause for.
        if (c.backBeforeTheEnd) g.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        g.engine.runFrame();
        g.engine.destroy(advert);
        // Leaves time for the advert to go and for a pause to follow it.
        g.frames(2);
        EXPECT_EQ(g.paused(), c.pausedAtTheEnd);
    }
}

// Each input is held as the pause begins and let go during it. A release that went unnoticed would
// leave the character walking or jumping after the resume.
TEST(GamePause, AMoveButtonOrJumpLetGoWhilePausedLeavesTheCharacterStillAfterTheResume) {
    const Way holds[] = {
        {"the move button", [](PausableGame& g) { g.pointer(PointerEvent::Kind::Down, 1, "MoveRight"); }},
        {"the right arrow", [](PausableGame& g) { g.engine.input().setAxis("Horizontal", 1); }},
        {"space", [](PausableGame& g) { g.engine.input().setKeyHeld(Key::Space, true); }},
    };
    // In the same order as `holds`: entry i lets go of what entry i there pressed, so a new case
    // needs a line in both and a higher loop bound.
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
        // The hold has had no frame of its own yet, so it reaches the game in the same frame as
        // this tap. The tap's finger 9 leaves finger 1 down on the move button.
        g.tap("PauseButton");
        ASSERT_TRUE(g.paused());
        releases[i].act(g);
        g.frames(5);
        g.tap("ResumeButton");
        g.frames(20); // what was moving comes to rest
        const engine::Vec3 at = g.character().position();
        g.frames(60);
        // The small tolerance allows for physics settling; a character still walking for 60 frames
        // would go well beyond it.
        EXPECT_NEAR(g.character().position().x, at.x, 0.01f);
        EXPECT_NEAR(g.character().position().y, at.y, 0.01f);
    }
}

// The hold on the sounds needs its own check because the player is kept across the load: it is not
// rebuilt with the new screen, so a hold left on would follow the user to the title.
TEST(GamePause, LeavingTheScreenEndsThePause) {
    PausableGame g;
    g.press(Key::P);
    ASSERT_TRUE(g.sounds->held());
    g.engine.loadScreen(game::kTitleScreen);
    g.engine.runFrame();
    EXPECT_FALSE(g.engine.paused());
    EXPECT_FALSE(g.sounds->held()) << "the sounds are not left on hold";
    // One frame begun on the new screen, so that framePaused() no longer speaks of the frame of
    // the load.
    g.engine.runFrame();
    EXPECT_FALSE(g.engine.framePaused());
}
