#pragma once

namespace engine {

// A rectangle in the desktop's coordinates (SDL's window coordinates).
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(WindowRect, WindowRect) = default;
};

// How far the window manager's frame (title bar, borders) reaches out of the
// window's drawable area on each side; all zero without a window manager.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(WindowFrame, WindowFrame) = default;
};

// Where the game's window goes on a display. Pure arithmetic, so every display
// size can be checked without one. The rectangles returned are the drawable
// area (what SDL sizes and positions), chosen so that it and its frame fit
// inside `usable` and are centred on it; only a display smaller than the
// window's minimum size lets the window reach past the right and bottom
// edges, never past the top-left, where the title bar and close button are.
class WindowPlacement {
public:
    static constexpr int kPreferredWidth = 1280;
    static constexpr int kMinimumWidth = 320;
    static constexpr int kMinimumHeight = 180;

    // A first start: 16:9, width = min(room, max(1280, 0.8 x usable width)),
    // made smaller still when that height does not fit.
    static WindowRect fitted(WindowRect usable, WindowFrame frame);
    // A size the window had before: kept when it fits, else shrunk to fit with
    // its shape kept. A size that is not positive is no size: fitted() decides.
    static WindowRect remembered(WindowRect usable, WindowFrame frame, int width, int height);
};

} // namespace engine
