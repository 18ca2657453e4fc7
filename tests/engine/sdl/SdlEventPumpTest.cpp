/*
 * Feeds hand-made SDL events to the event pump and checks what reaches the engine's input, the UI
 * and the window. The helpers skip SDL's queue and call the pump's handle directly. After that the
 * path splits: held keys and the axis need updateHeld before they are read, while presses and
 * pointers wait in the input until the UI router runs. A test therefore chooses what falls within
 * one frame by where it places those two calls. The last test checks the viewport arithmetic
 * alone.
 */
#include "engine/core/Engine.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRouter.h"

#include <gtest/gtest.h>

#include <tuple>

#include <cstdlib>

using namespace engine;

namespace {

// A real SDL window on the dummy video driver: no screen needed.
class SdlEventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The window is as large as the 1280 by 720 reference layout, so window pixels and layout
        // units match one to one in these tests.
        window = std::make_unique<SdlWindow>("test", 1280, 720);
        // The pump is given the window by reference, so the window has to be made first.
        input = std::make_unique<SdlEventPump>(*window);
    }
    void send(const SDL_Event& e) { input->handle(e, engine, engine.input()); }
    void key(SDL_Scancode code, SDL_Keycode sym, bool down, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        send(e);
    }
    // The default controller number 3 is also the one the stick event uses, so buttons and stick
    // come from one pad.
    void pad(Uint8 button, bool down, SDL_JoystickID which = 3) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        e.cbutton.which = which;
        send(e);
    }
    float axis() {
        // Held state is worked out once a frame; reading the axis without this call would not show
        // the events just sent.
        input->updateHeld(engine.input());
        return engine.input().axis("Horizontal");
    }
    UIButton& button(Rect r, std::vector<std::string>& heard, const char* name) {
        auto& b = engine.createObject(name).addComponent<UIButton>();
        b.rect().position = {r.x, r.y};
        b.rect().size = {r.width, r.height};
        const std::string n = name;
        // The name is copied into each handler, but heard is captured by reference: the test's
        // vector has to live as long as events are routed.
        b.onPointerDown.push_back([&heard, n] { heard.push_back(n + " down"); });
        b.onPointerUp.push_back([&heard, n] { heard.push_back(n + " up"); });
        b.onClick.push_back([&heard, n] { heard.push_back(n + " click"); });
        return b;
    }

    Engine engine;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlEventPump> input;
};

} // namespace

// Keys held down together and the axis they must give; the pump sees both the scancode and the
// keycode of each.
struct AxisCase {
    const char* name;
    std::vector<std::pair<SDL_Scancode, SDL_Keycode>> held;
    float expected;
};

TEST_F(SdlEventPumpTest, KeysMakeTheHorizontalAxis) {
    const AxisCase cases[] = {
        {"nothing", {}, 0.f},
        {"right arrow", {{SDL_SCANCODE_RIGHT, SDLK_RIGHT}}, 1.f},
        {"D", {{SDL_SCANCODE_D, SDLK_d}}, 1.f},
        {"left arrow", {{SDL_SCANCODE_LEFT, SDLK_LEFT}}, -1.f},
        {"A", {{SDL_SCANCODE_A, SDLK_a}}, -1.f},
        {"both ways cancel", {{SDL_SCANCODE_LEFT, SDLK_LEFT}, {SDL_SCANCODE_D, SDLK_d}}, 0.f},
        {"right twice is still 1", {{SDL_SCANCODE_RIGHT, SDLK_RIGHT}, {SDL_SCANCODE_D, SDLK_d}}, 1.f},
    };
    for (const auto& c : cases) {
        // The keys of a row are down at the same time: left and D give -1 + 1 = 0, while right and
        // D stay at 1 instead of adding up to 2.
        for (auto [code, sym] : c.held) key(code, sym, true);
        EXPECT_FLOAT_EQ(axis(), c.expected) << c.name;
        // All rows share one engine, so each lets go of its keys and proves the axis is back at 0
        // before the next begins.
        for (auto [code, sym] : c.held) key(code, sym, false);
        EXPECT_FLOAT_EQ(axis(), 0.f) << c.name << " released";
    }
}

TEST_F(SdlEventPumpTest, SpaceIsHeldNotPressed) {
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    // One key-down event and no repeats: the key must stay held until its release arrives.
    for (int frame = 0; frame < 4; ++frame) {
        input->updateHeld(engine.input());
        EXPECT_TRUE(engine.input().keyHeld(Key::Space)) << "held through frame " << frame;
    }
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
    input->updateHeld(engine.input());
    EXPECT_FALSE(engine.input().keyHeld(Key::Space));
}

// A frame may take no physics step, so a tap that went down and up between
// two frames is held for two of them: some step sees it, and no more.
TEST_F(SdlEventPumpTest, ASpaceTapQuickerThanAFrameIsStillSeen) {
    // Both events arrive before the first updateHeld, so the key is already up when the frame
    // looks at it.
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
    std::vector<bool> held;
    for (int frame = 0; frame < 4; ++frame) {
        input->updateHeld(engine.input());
        held.push_back(engine.input().keyHeld(Key::Space));
    }
    EXPECT_EQ(held, (std::vector<bool>{true, true, false, false}));
}

TEST_F(SdlEventPumpTest, PadSteersAndItsButtonsPressShortcuts) {
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_FLOAT_EQ(axis(), -1.f);
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_FLOAT_EQ(axis(), 0.f);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.which = 3;
    stick.caxis.value = 32767;
    send(stick);
    // Full deflection gives exactly 1. The stick is then moved to 4000 rather than 0, to show that
    // a small offset counts as no steering.
    EXPECT_FLOAT_EQ(axis(), 1.f);
    stick.caxis.value = 4000; // inside the dead zone
    send(stick);
    EXPECT_FLOAT_EQ(axis(), 0.f);

    std::vector<std::string> heard;
    button({1100, 600, 100, 100}, heard, "jump").shortcuts = {Key::GamepadA};
    button({1000, 600, 100, 100}, heard, "bomb").shortcuts = {Key::GamepadX};
    button({0, 0, 100, 100}, heard, "back").shortcuts = {Key::GamepadB, Key::Escape};
    // A is pressed and released, while X, B and Escape are only pressed. Each still gives a whole
    // down, up and click, so a shortcut does not wait for the release.
    pad(SDL_CONTROLLER_BUTTON_A, true);
    pad(SDL_CONTROLLER_BUTTON_A, false);
    pad(SDL_CONTROLLER_BUTTON_X, true);
    pad(SDL_CONTROLLER_BUTTON_B, true);
    key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    engine.ui().route(engine.input());
    // Four presses of three entries each, in the order sent. The back button is heard twice
    // because B and Escape are both its shortcuts.
    EXPECT_EQ(heard, (std::vector<std::string>{"jump down", "jump up", "jump click", "bomb down", "bomb up",
                                               "bomb click", "back down", "back up", "back click", "back down",
                                               "back up", "back click"}));
}

TEST_F(SdlEventPumpTest, ArrowsAndTheDpadMoveTheFocusInAModalPanel) {
    std::vector<std::string> heard;
    auto& panel = engine.createObject("panel").addComponent<UIPanel>();
    panel.modal = true;
    // The buttons form an L: b lies to the right of a, and c below it, as y grows downwards.
    for (auto [n, x, y] : {std::tuple{"a", 50.f, 50.f}, {"b", 250.f, 50.f}, {"c", 50.f, 250.f}})
        button({x, y, 100, 100}, heard, n).gameObject().setParent(&panel.gameObject());
    std::vector<std::string> path;
    // Routes after each press, so that every step is one move, and notes which button has the
    // focus then.
    auto step = [&](auto press) {
        press();
        engine.ui().route(engine.input());
        UIButton* f = engine.ui().focused();
        path.push_back(f ? f->gameObject().name() : "none");
    };
    step([&] { key(SDL_SCANCODE_DOWN, SDLK_DOWN, true); });
    step([&] { key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, true); });
    step([&] { pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); });
    step([&] { pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); });
    step([&] { key(SDL_SCANCODE_UP, SDLK_UP, true); });
    step([&] { pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); });
    step([&] { key(SDL_SCANCODE_LEFT, SDLK_LEFT, true); });
    step([&] { pad(SDL_CONTROLLER_BUTTON_DPAD_UP, true); });
    // With nothing focused, the first press picks a instead of moving on to c. The last one finds
    // nothing above a and leaves the focus there. Keys and pad take turns, so both must move the
    // same focus.
    EXPECT_EQ(path, (std::vector<std::string>{"a", "b", "a", "c", "a", "b", "a", "a"}));
    // Moving the focus presses nothing; Enter then clicks the focused button.
    EXPECT_TRUE(heard.empty());
    step([&] { key(SDL_SCANCODE_RETURN, SDLK_RETURN, true); });
    EXPECT_EQ(heard, (std::vector<std::string>{"a down", "a up", "a click"}));
}

TEST_F(SdlEventPumpTest, MouseAndFingersAreSeparatePointers) {
    std::vector<std::string> heard;
    button({0, 600, 120, 120}, heard, "left");
    button({1100, 600, 120, 120}, heard, "jump");
    // SDL gives finger positions as fractions of the window, hence the divisions by 1280 and 720
    // at the calls.
    auto finger = [&](SDL_FingerID id, bool down, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    };
    // A thumb holds "left" while another taps "jump".
    finger(11, true, 60.f / 1280, 660.f / 720);
    finger(12, true, 1150.f / 1280, 660.f / 720);
    finger(12, false, 1150.f / 1280, 660.f / 720);
    // Routed while finger 11 is still down: jump gets its full click and left has only its down.
    // Left's up and click follow in the second routing.
    engine.ui().route(engine.input());
    finger(11, false, 60.f / 1280, 660.f / 720);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 1150;
    click.button.y = 650;
    send(click);
    click.type = SDL_MOUSEBUTTONUP;
    send(click);
    click.button.which = SDL_TOUCH_MOUSEID; // a touch dressed up as a mouse: ignored
    click.type = SDL_MOUSEBUTTONDOWN;
    send(click);
    engine.ui().route(engine.input());
    // The mouse adds the one jump click at the end; had the touch copy been let through, another
    // "jump down" would follow it.
    EXPECT_EQ(heard, (std::vector<std::string>{"left down", "jump down", "jump up", "jump click", "left up",
                                               "left click", "jump down", "jump up", "jump click"}));
}

TEST_F(SdlEventPumpTest, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    send(e);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SdlEventPumpTest, WindowEventsReachTheWindowAndF11IsSavedAtOnce) {
    // Clears damage left from making the window. takeDamage also resets the mark, so each true
    // below comes from the event just before it.
    window->takeDamage();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    send(e);
    EXPECT_TRUE(window->takeDamage()) << "an uncovered window is drawn again";
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    send(reset);
    EXPECT_TRUE(window->takeDamage()) << "so is one whose render targets were lost";
    key(SDL_SCANCODE_F11, SDLK_F11, true);
    key(SDL_SCANCODE_F11, SDLK_F11, false);
    EXPECT_TRUE(window->fullscreen());
    // The state is ready to save straight after the key press, with no frame run in between.
    const auto saved = window->stateToSave(0);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->fullscreen);
}

// Not a key press for the UI: a modal panel that takes every key leaves it.
TEST_F(SdlEventPumpTest, F12AsksForAScreenshotOncePerPressWhateverShows) {
    std::vector<std::string> heard;
    auto& panel = engine.createObject("panel").addComponent<UIPanel>();
    panel.modal = true;
    button({50, 50, 100, 100}, heard, "a").gameObject().setParent(&panel.gameObject());
    key(SDL_SCANCODE_F12, SDLK_F12, true);
    // Built by hand because the key helper leaves repeat at 0; SDL sets it on the key-downs it
    // makes while a key is held.
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.scancode = SDL_SCANCODE_F12;
    held.key.keysym.sym = SDLK_F12;
    held.key.repeat = 1;
    send(held);
    send(held);
    key(SDL_SCANCODE_F12, SDLK_F12, false);
    key(SDL_SCANCODE_F11, SDLK_F11, true);
    // The UI gets its turn before the requests are counted, so a modal panel that swallowed the
    // key would show up as a missing request.
    engine.ui().route(engine.input());
    EXPECT_EQ(engine.input().takeScreenshotRequests(), 1) << "a held key repeats, but is one press";
    EXPECT_EQ(engine.input().takeScreenshotRequests(), 0) << "taken once";
    key(SDL_SCANCODE_F12, SDLK_F12, true);
    key(SDL_SCANCODE_F12, SDLK_F12, false);
    key(SDL_SCANCODE_F12, SDLK_F12, true);
    // Two presses with a release between them, counted from 0 because the earlier take emptied the
    // count.
    EXPECT_EQ(engine.input().takeScreenshotRequests(), 2);
    EXPECT_TRUE(heard.empty());
}

TEST(Viewport, LetterboxesTheReferenceLayout) {
    const Viewport wide = Viewport::fit(1920, 1080);
    EXPECT_EQ((std::array<int, 4>{wide.x, wide.y, wide.width, wide.height}), (std::array<int, 4>{0, 0, 1920, 1080}));
    const Viewport square = Viewport::fit(800, 600); // bars above and below
    // The full width of 800 needs 800 * 9 / 16 = 450 rows, leaving 150, or 75 for each bar.
    EXPECT_EQ((std::array<int, 4>{square.x, square.y, square.width, square.height}),
              (std::array<int, 4>{0, 75, 800, 450}));
    const Viewport tall = Viewport::fit(2000, 720); // bars at the sides
    // The full height of 720 needs 1280 columns, leaving 720, or 360 on each side.
    EXPECT_EQ((std::array<int, 4>{tall.x, tall.y, tall.width, tall.height}), (std::array<int, 4>{360, 0, 1280, 720}));
    // The middle of the picture: the bar of 75 is taken off first, then 400 and 225 are scaled by
    // 1280 / 800 = 1.6 to 640 and 360.
    const Vec2 r = square.toReference({400, 75 + 225});
    EXPECT_NEAR(r.x, 640, 0.01);
    EXPECT_NEAR(r.y, 360, 0.01);
}
