#include "engine/sdl/SdlEventPump.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMousePointer = 0;
constexpr float kStickDeadZone = 0.25f;

} // namespace

SdlEventPump::SdlEventPump(SdlWindow& window) : window_(window) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

SdlEventPump::~SdlEventPump() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

Vec2 SdlEventPump::toReference(Vec2 windowPoint) const {
    return window_.viewport().toReference(window_.windowToOutput(windowPoint));
}

void SdlEventPump::handle(const SDL_Event& e, Engine& engine, Input& input) {
    switch (e.type) {
    case SDL_QUIT: engine.requestQuit(); break;
    case SDL_WINDOWEVENT:
        window_.handleEvent(e.window, SDL_GetTicks64());
        input.setWindowAway(window_.away());
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: window_.markDamaged(); break;
    case SDL_KEYUP: keysDown_.erase(e.key.keysym.scancode); break;
    case SDL_KEYDOWN: {
        keysDown_.insert(e.key.keysym.scancode);
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_SPACE) spaceTapFrames_ = 2;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
            window_.toggleFullscreen();
        } else if (k == SDLK_F12) {
            input.requestScreenshot();
        } else if (k == SDLK_ESCAPE) {
            input.pushKeyPress(Key::Escape);
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
            input.pushKeyPress(Key::Enter);
        } else if (k == SDLK_LEFT) {
            input.pushKeyPress(Key::Left);
        } else if (k == SDLK_RIGHT) {
            input.pushKeyPress(Key::Right);
        } else if (k == SDLK_UP) {
            input.pushKeyPress(Key::Up);
        } else if (k == SDLK_DOWN) {
            input.pushKeyPress(Key::Down);
        } else if (k >= SDLK_0 && k <= SDLK_9) {
            input.pushKeyPress(digitKey(int(k - SDLK_0)));
        } else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
            input.pushKeyPress(digitKey(int(k - SDLK_KP_1) + 1));
        } else if (k == SDLK_KP_0) {
            input.pushKeyPress(Key::Digit0);
        } else if (k == SDLK_BACKSPACE) {
            input.pushKeyPress(Key::Backspace);
        } else if (k == SDLK_p) {
            input.pushKeyPress(Key::P);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.pushPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                           kMousePointer, toReference({float(e.button.x), float(e.button.y)})});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.window(), &w, &h);
        const Vec2 at = toReference({e.tfinger.x * float(w), e.tfinger.y * float(h)});
        int pointer;
        if (e.type == SDL_FINGERDOWN) {
            pointer = fingers_[e.tfinger.fingerId] = nextFinger_++;
        } else {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            pointer = it->second;
            fingers_.erase(it);
        }
        input.pushPointer({e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, pointer, at});
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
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
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        auto& held = dpadHeld_[e.cbutton.which];
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) held.first = down;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) held.second = down;
        if (!down) break;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.pushKeyPress(Key::GamepadA);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) input.pushKeyPress(Key::GamepadB);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X) input.pushKeyPress(Key::GamepadX);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) input.pushKeyPress(Key::GamepadStart);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) input.pushKeyPress(Key::DpadLeft);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) input.pushKeyPress(Key::DpadRight);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP) input.pushKeyPress(Key::DpadUp);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) input.pushKeyPress(Key::DpadDown);
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_[e.caxis.which] = float(e.caxis.value) / 32767.f;
        break;
    default: break;
    }
}

void SdlEventPump::poll(Engine& engine, Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, engine, input);
    updateHeld(input);
}

void SdlEventPump::updateHeld(Input& input) {
    auto held = [&](SDL_Scancode c) { return keysDown_.count(c) != 0; };
    float axis = 0;
    if (held(SDL_SCANCODE_RIGHT) || held(SDL_SCANCODE_D)) axis += 1;
    if (held(SDL_SCANCODE_LEFT) || held(SDL_SCANCODE_A)) axis -= 1;
    for (const auto& [pad, lr] : dpadHeld_) {
        if (lr.second) axis += 1;
        if (lr.first) axis -= 1;
    }
    for (const auto& [pad, x] : stickX_)
        if (std::fabs(x) > kStickDeadZone) axis += x;
    input.setAxis("Horizontal", axis);
    input.setKeyHeld(Key::Space, held(SDL_SCANCODE_SPACE) || spaceTapFrames_ > 0);
    if (spaceTapFrames_ > 0) --spaceTapFrames_;
}

} // namespace engine
