#pragma once

namespace engine {

// The keys and pad buttons the game listens to: what the input queues and
// what a UI button lists as its shortcuts.
enum class Key {
    Space, Left, Right, A, D, Escape, Enter, F11, GamepadA, GamepadB, GamepadX,
    Up, Down, DpadLeft, DpadRight, DpadUp, DpadDown,
    // The digit keys of the top row and the keypad alike, in order from 0.
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Backspace,
    P, GamepadStart
};

// The digit key for 0..9.
inline Key digitKey(int digit) { return static_cast<Key>(static_cast<int>(Key::Digit0) + digit); }

} // namespace engine
