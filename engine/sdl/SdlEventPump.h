#pragma once

#include "engine/input/Input.h"

#include <SDL.h>

#include <map>
#include <set>

namespace engine {

class SdlWindow;

// Reads SDL's events into the engine's Input: the keyboard (arrows and A/D
// make the axis "Horizontal", space is held for jumping), mouse and fingers
// as pointers on the UI, and game controllers (stick and d-pad steer, A, B,
// X and Start are pad buttons that UI buttons take as shortcuts). F11 or
// Alt+Enter toggle full screen; F12 asks for a screenshot; closing the window
// quits. The window's focus and minimising reach the Input as
// Input::windowAway. Sound output devices added or removed are told to the
// engine's sound back end.
class SdlEventPump : public InputSource {
public:
    explicit SdlEventPump(SdlWindow& window);
    ~SdlEventPump() override;
    void poll(Engine& engine, Input& input) override;
    // One event into the Input; poll() calls it for every pending event.
    void handle(const SDL_Event& e, Engine& engine, Input& input);
    // The held keys, pad buttons and stick, as the axis and the space key.
    // Once per frame: a space tapped quicker than that still counts as held
    // for two frames, so at least one physics step sees the jump.
    void updateHeld(Input& input);

private:
    Vec2 toReference(Vec2 windowPoint) const;
    void keyDown(const SDL_KeyboardEvent& key, Input& input);
    void finger(const SDL_TouchFingerEvent& touch, Input& input);
    void padButton(const SDL_ControllerButtonEvent& button, Input& input);

    SdlWindow& window_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::set<SDL_Scancode> keysDown_;
    int spaceTapFrames_ = 0;
    std::map<SDL_JoystickID, float> stickX_;
    std::map<SDL_JoystickID, std::pair<bool, bool>> dpadHeld_; // left, right
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

} // namespace engine
