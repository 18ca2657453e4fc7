// The window's focus and minimising, from SDL's window events through
// SdlEventPump to Input::windowAway, and the P key.
#include "engine/core/Engine.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Feeds hand-made SDL events to an SdlEventPump and checks what reaches the window, the engine's
// Input and the UI buttons. The fixture holds one engine, plus a window and a pump that SetUp
// builds as a pair, the pump from the window. One test replays rows of window events and compares
// the away state and the count of departures. The other sends a key press and a pad press, each
// followed by a frame, and counts the button clicks.
class WindowAway : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; otherwise the dummy
        // one lets the test run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window = std::make_unique<SdlWindow>("test", 1280, 720);
        input = std::make_unique<SdlEventPump>(*window);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(id);
        input->handle(e, engine, engine.input());
    }

    Engine engine;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlEventPump> input;
};

struct AwayCase {
    const char* name;
    std::vector<SDL_WindowEventID> events;
    bool away;
    // Counts changes from present to away, not events: lost then minimised is 1, while lost,
    // gained, then minimised is 2.
    std::uint64_t departures;
};

} // namespace

TEST_F(WindowAway, FollowsTheFocusItHadAndTheMinimising) {
    const AwayCase cases[] = {
        {"nothing yet", {}, false, 0},
        {"focus lost before it was ever gained", {SDL_WINDOWEVENT_FOCUS_LOST}, false, 0},
        {"focus gained", {SDL_WINDOWEVENT_FOCUS_GAINED}, false, 0},
        {"focus gained then lost", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, true, 1},
        {"lost and gained again",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         false,
         1},
        {"lost twice", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST}, true, 1},
        {"minimised without ever having the focus", {SDL_WINDOWEVENT_MINIMIZED}, true, 1},
        {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false, 1},
        {"hidden", {SDL_WINDOWEVENT_HIDDEN}, true, 1},
        {"hidden and shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, false, 1},
        {"focus lost, then minimised: one departure",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED},
         true,
         1},
        {"restored but not focused again",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
          SDL_WINDOWEVENT_RESTORED},
         true,
         1},
        {"away twice",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
          SDL_WINDOWEVENT_MINIMIZED},
         true,
         2},
    };
    for (const AwayCase& c : cases) {
        // Replaces the window and pump, so focus gained in one row can't carry over into the next.
        SetUp();
        // SetUp leaves the engine alone, so its Input is cleared here; otherwise the departure
        // from "focus gained then lost" would add to the following row's count.
        engine.input() = Input{};
        for (SDL_WindowEventID id : c.events) windowEvent(id);
        EXPECT_EQ(window->away(), c.away) << c.name;
        EXPECT_EQ(engine.input().windowAway(), c.away) << c.name;
        EXPECT_EQ(engine.input().windowDepartures(), c.departures) << c.name;
    }
}

TEST_F(WindowAway, ThePKeyAndThePadsStartPressTheButtonsThatListThem) {
    auto& p = engine.createObject("p").addComponent<UIButton>();
    p.shortcuts = {Key::P};
    auto& start = engine.createObject("start").addComponent<UIButton>();
    start.shortcuts = {Key::GamepadStart};
    int pClicks = 0, startClicks = 0;
    p.onClick.push_back([&] { ++pClicks; });
    start.onClick.push_back([&] { ++startClicks; });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Scancode and keycode are both filled in, so the press is consistent whichever of them is
    // read.
    e.key.keysym.scancode = SDL_SCANCODE_P;
    e.key.keysym.sym = SDLK_p;
    input->handle(e, engine, engine.input());
    engine.runFrame();
    EXPECT_EQ(pClicks, 1);
    EXPECT_EQ(startClicks, 0);
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    input->handle(pad, engine, engine.input());
    engine.runFrame();
    // No key-up was sent for P, so this also checks that a key still held doesn't click again in a
    // later frame.
    EXPECT_EQ(pClicks, 1);
    EXPECT_EQ(startClicks, 1);
}
