/*
 * Opens real SDL windows and checks their size, their position and what they report back for
 * saving. Tests change a window through SDL or hand it window events directly, then ask it for the
 * state to save or whether it needs a redraw. The times passed in are made up by the tests, so the
 * wait for a resize to settle is checked without sleeping. Both the state to save and the damage
 * flag are cleared by being read, so the order of the calls matters.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// Real windows on the dummy video driver: its one display is 1024 x 768 and
// it has no window manager, so no frame is ever reported.
class SdlWindowTest : public ::testing::Test {
protected:
    // The last argument, 0, keeps a driver already set in the environment, so the tests can also
    // be run on a real display. It has to be set before SDL's video starts.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 0); }

    // SDL counts the starts of a subsystem, so this pair works before a window exists and would
    // not shut video down under one that does.
    static WindowRect usable() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Rect r{};
        SDL_GetDisplayUsableBounds(0, &r);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {r.x, r.y, r.w, r.h};
    }
    // Asks SDL itself and not the SdlWindow, so the expectations do not rest on the object's own
    // record.
    static WindowRect where(const SdlWindow& w) {
        WindowRect r;
        SDL_GetWindowPosition(w.window(), &r.x, &r.y);
        SDL_GetWindowSize(w.window(), &r.width, &r.height);
        return r;
    }
    static SDL_WindowEvent sizeChanged() {
        SDL_WindowEvent e{};
        e.type = SDL_WINDOWEVENT;
        e.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        return e;
    }
    // What a user's drag does: the size changes, then the event arrives.
    static void resize(SdlWindow& w, int width, int height, std::uint64_t atMillis) {
        SDL_SetWindowSize(w.window(), width, height);
        w.handleEvent(sizeChanged(), atMillis);
    }
};

} // namespace

TEST_F(SdlWindowTest, AFirstStartIsFittedToTheDisplayAndCentred) {
    const WindowRect area = usable();
    SdlWindow w("test", WindowState{});
    // With no frame reported the window has to fall back on kAssumedFrame, so the expected
    // placement is worked out with the same one.
    const WindowFrame frame = w.frame() == WindowFrame{} ? SdlWindow::kAssumedFrame : w.frame();
    EXPECT_EQ(where(w), WindowPlacement::fitted(area, frame));
    EXPECT_FALSE(w.fullscreen());
    // The time is far beyond the settling delay, so an empty answer means there is no change and
    // not that one is still waiting.
    EXPECT_EQ(w.stateToSave(1'000'000), std::nullopt) << "the size the window picked itself is no change to save";
    EXPECT_EQ(w.unsavedState(), std::nullopt);
}

TEST_F(SdlWindowTest, ARememberedSizeIsUsedAndShrunkWhenItNoLongerFits) {
    const WindowRect area = usable();
    {
        SdlWindow w("test", WindowState{800, 450, false});
        EXPECT_EQ(where(w).width, 800);
        EXPECT_EQ(where(w).height, 450);
    }
    SdlWindow big("test", WindowState{3000, 2000, false});
    const WindowRect r = where(big);
    EXPECT_LE(r.width, area.width);
    EXPECT_LE(r.height, area.height);
    // Whole-number arithmetic, multiplied before dividing: a width of 900 must go with a height of
    // 900 * 2000 / 3000 = 600.
    EXPECT_EQ(r.width * 2000 / 3000, r.height) << "shrunk with its shape kept";
    EXPECT_GE(r.x, area.x);
    EXPECT_GE(r.y, area.y);
}

TEST_F(SdlWindowTest, ARememberedFullScreenOpensFullScreenAndKeepsItsWindowSize) {
    SdlWindow w("test", WindowState{800, 450, true});
    EXPECT_TRUE(w.fullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(w.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(w.state(), (WindowState{800, 450, true})) << "the size to go back to is the window's, not the display's";
}

TEST_F(SdlWindowTest, AResizeIsSavedOnceItHasSettledAndAToggleAtOnce) {
    SdlWindow w("test", WindowState{800, 450, false});
    resize(w, 700, 400, 1000);
    EXPECT_EQ(w.stateToSave(1200), std::nullopt) << "still being dragged";
    // The second resize starts the wait again, so the delay counts from 1300 and not from 1000,
    // and only the last size, 720 x 405, is handed out.
    resize(w, 720, 405, 1300);
    EXPECT_EQ(w.stateToSave(1300 + SdlWindow::kResizeSettleMillis - 1), std::nullopt);
    EXPECT_EQ(w.stateToSave(1300 + SdlWindow::kResizeSettleMillis), (WindowState{720, 405, false}));
    EXPECT_EQ(w.stateToSave(9000), std::nullopt) << "handed out once";

    w.toggleFullscreen();
    EXPECT_EQ(w.stateToSave(9001), (WindowState{720, 405, true})) << "a toggle is saved at once";
    // Going full screen resizes the window to the display: not the user's size.
    w.handleEvent(sizeChanged(), 9002);
    EXPECT_EQ(w.stateToSave(20000), std::nullopt);
    w.toggleFullscreen();
    EXPECT_EQ(w.stateToSave(20001), (WindowState{720, 405, false}));
}

TEST_F(SdlWindowTest, AResizeNotSettledAtExitIsStillHandedOut) {
    SdlWindow w("test", WindowState{800, 450, false});
    resize(w, 640, 360, 100);
    // unsavedState does not wait for the resize to settle, and it too hands a change out just
    // once.
    EXPECT_EQ(w.unsavedState(), (WindowState{640, 360, false}));
    EXPECT_EQ(w.unsavedState(), std::nullopt);
    w.handleEvent(sizeChanged(), 200);
    EXPECT_EQ(w.unsavedState(), std::nullopt) << "an event without a new size is no change";
}

TEST_F(SdlWindowTest, UncoveringOrResizingAsksForARedraw) {
    SdlWindow w("test", WindowState{800, 450, false});
    EXPECT_TRUE(w.takeDamage()) << "a new window has nothing on it yet";
    EXPECT_FALSE(w.takeDamage());
    // The flag was cleared just before, so each event must set it anew, and one read must clear it
    // for the next round.
    for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SDL_WindowEvent e{};
        e.type = SDL_WINDOWEVENT;
        e.event = event;
        w.handleEvent(e, 0);
        EXPECT_TRUE(w.takeDamage()) << int(event);
        EXPECT_FALSE(w.takeDamage()) << int(event);
    }
    SDL_WindowEvent moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.event = SDL_WINDOWEVENT_MOVED;
    w.handleEvent(moved, 0);
    EXPECT_FALSE(w.takeDamage()) << "moving keeps the picture";
}
