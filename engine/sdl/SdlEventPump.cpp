/*
 * Translates SDL's event queue into the engine's input once per poll. Presses and pointer events
 * are pushed to Input as they are read, whereas held keys, D-pads and sticks are only remembered
 * and then summed into one axis after the queue is empty. Window, quit and sound device events go
 * to their own receivers. Controllers are tracked by instance id, and the pump keeps a reference
 * to the window, which must outlive it.
 */
#include "engine/sdl/SdlEventPump.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Fingers are numbered separately, from nextFinger_.
constexpr int kMousePointer = 0;
// Sticks rarely rest at exactly zero; a reading must exceed this to count. Of 32767, 8192 passes
// and 8191 does not.
constexpr float kStickDeadZone = 0.25f;

// The keys that press one of ours; the top row's digits and the keypad's
// press the same ones.
struct KeyRow {
    SDL_Keycode sdl;
    Key key;
};
// Matched by keycode, which follows the keyboard layout, unlike the held keys in updateHeld(),
// which go by scancode, the key's place.
constexpr KeyRow kKeyPresses[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_p, Key::P},
    {SDLK_0, Key::Digit0},    {SDLK_1, Key::Digit1},    {SDLK_2, Key::Digit2},    {SDLK_3, Key::Digit3},
    {SDLK_4, Key::Digit4},    {SDLK_5, Key::Digit5},    {SDLK_6, Key::Digit6},    {SDLK_7, Key::Digit7},
    {SDLK_8, Key::Digit8},    {SDLK_9, Key::Digit9},    {SDLK_KP_0, Key::Digit0}, {SDLK_KP_1, Key::Digit1},
    {SDLK_KP_2, Key::Digit2}, {SDLK_KP_3, Key::Digit3}, {SDLK_KP_4, Key::Digit4}, {SDLK_KP_5, Key::Digit5},
    {SDLK_KP_6, Key::Digit6}, {SDLK_KP_7, Key::Digit7}, {SDLK_KP_8, Key::Digit8}, {SDLK_KP_9, Key::Digit9},
};

// The pad's buttons that press one of ours.
struct PadRow {
    Uint8 button;
    Key key;
};
constexpr PadRow kPadPresses[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::GamepadA},
    {SDL_CONTROLLER_BUTTON_B, Key::GamepadB},
    {SDL_CONTROLLER_BUTTON_X, Key::GamepadX},
    {SDL_CONTROLLER_BUTTON_START, Key::GamepadStart},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::DpadDown},
};

} // namespace

// Opens the controllers already plugged in. SDL lists them by index, which shifts as devices come
// and go, so the map uses the instance id that later events carry.
SdlEventPump::SdlEventPump(SdlWindow& window) : window_(window) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

SdlEventPump::~SdlEventPump() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// The order matters: the viewport's offset and scale are in output pixels, so window coordinates
// are converted to those first.
Vec2 SdlEventPump::toReference(Vec2 windowPoint) const {
    return window_.viewport().toReference(window_.windowToOutput(windowPoint));
}

void SdlEventPump::handle(const SDL_Event& e, Engine& engine, Input& input) {
    switch (e.type) {
    case SDL_QUIT: engine.requestQuit(); break;
    case SDL_WINDOWEVENT:
        window_.handleEvent(e.window, SDL_GetTicks64());
        // Read after the window has handled the event, so that Input gets the new state.
        input.setWindowAway(window_.away());
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: window_.markDamaged(); break;
    case SDL_KEYUP: keysDown_.erase(e.key.keysym.scancode); break;
    case SDL_KEYDOWN: keyDown(e.key, input); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Clicks SDL makes up from touches are dropped, or one tap would count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.pushPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                           kMousePointer, toReference({float(e.button.x), float(e.button.y)})});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: finger(e.tfinger, input); break;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event "which" is a device index; in the removal event below it is an instance
        // id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        // Without this, a pad unplugged while pushed would go on moving the axis.
        stickX_.erase(e.cdevice.which);
        dpadHeld_.erase(e.cdevice.which);
        break;
    // SDL queues a lost device's event from its audio thread; read here, it
    // reaches the sound back end on the main thread like everything else.
    case SDL_AUDIODEVICEADDED:
        if (!e.adevice.iscapture) engine.audio().deviceAdded();
        break;
    case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture) engine.audio().deviceRemoved(int(e.adevice.which));
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton, input); break;
    case SDL_CONTROLLERAXISMOTION:
        // Only remembered here: SDL reports a stick when it changes, so a steady one sends nothing
        // more.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_[e.caxis.which] = float(e.caxis.value) / 32767.f;
        break;
    default: break;
    }
}

void SdlEventPump::keyDown(const SDL_KeyboardEvent& key, Input& input) {
    keysDown_.insert(key.keysym.scancode);
    // Repeats stop here, so holding F11 does not keep toggling and holding a key pushes one press.
    if (key.repeat) return;
    // Keeps Space held for two updates even if its release is in the same poll. updateHeld() sees
    // 2, then 1, and reports it held both times; at 0 only the real key counts.
    if (key.keysym.scancode == SDL_SCANCODE_SPACE) spaceTapFrames_ = 2;
    const SDL_Keycode k = key.keysym.sym;
    // Alt+Enter is used up here and does not also arrive as an Enter press.
    if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT))) {
        window_.toggleFullscreen();
    } else if (k == SDLK_F12) {
        input.requestScreenshot();
    } else {
        for (const KeyRow& row : kKeyPresses)
            if (row.sdl == k) input.pushKeyPress(row.key);
    }
}

void SdlEventPump::finger(const SDL_TouchFingerEvent& touch, Input& input) {
    // Finger positions are fractions of the window.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    const Vec2 at = toReference({touch.x * float(w), touch.y * float(h)});
    int pointer;
    if (touch.type == SDL_FINGERDOWN) {
        // Each touch gets a new number, since SDL may reuse a finger id once the finger is lifted.
        pointer = fingers_[touch.fingerId] = nextFinger_++;
    } else {
        auto it = fingers_.find(touch.fingerId);
        // A lift whose touch was not seen has no pointer to release.
        if (it == fingers_.end()) return;
        pointer = it->second;
        fingers_.erase(it);
    }
    input.pushPointer({touch.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, pointer, at});
}

// Both directions of the D-pad are recorded on press and release, for updateHeld(); the release of
// a button pushes nothing.
void SdlEventPump::padButton(const SDL_ControllerButtonEvent& button, Input& input) {
    const bool down = button.type == SDL_CONTROLLERBUTTONDOWN;
    auto& held = dpadHeld_[button.which];
    if (button.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) held.first = down;
    if (button.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) held.second = down;
    if (!down) return;
    for (const PadRow& row : kPadPresses)
        if (row.button == button.button) input.pushKeyPress(row.key);
}

void SdlEventPump::poll(Engine& engine, Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, engine, input);
    // Runs even when no event came, because held input and the Space countdown have to be renewed
    // on each poll.
    updateHeld(input);
}

// Adds up all sources: Right with D is still 1, Left with Right is 0, and Right with a D-pad's
// right is 2, passed on as it is.
void SdlEventPump::updateHeld(Input& input) {
    auto held = [&](SDL_Scancode c) { return keysDown_.count(c) != 0; };
    float axis = 0;
    if (held(SDL_SCANCODE_RIGHT) || held(SDL_SCANCODE_D)) axis += 1;
    if (held(SDL_SCANCODE_LEFT) || held(SDL_SCANCODE_A)) axis -= 1;
    for (const auto& [pad, lr] : dpadHeld_) {
        if (lr.second) axis += 1;
        if (lr.first) axis -= 1;
    }
    // Each stick is tested alone, so several small drifts cannot add up to a movement.
    for (const auto& [pad, x] : stickX_)
        if (std::fabs(x) > kStickDeadZone) axis += x;
    input.setAxis("Horizontal", axis);
    input.setKeyHeld(Key::Space, held(SDL_SCANCODE_SPACE) || spaceTapFrames_ > 0);
    if (spaceTapFrames_ > 0) --spaceTapFrames_;
}

} // namespace engine
