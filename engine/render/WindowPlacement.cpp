/*
 * Chooses a drawable size first and centres it afterwards. Both public functions take the frame
 * off the usable area in roomFor, pick a size for that room and pass it to centred, which
 * positions window and frame as one block.
 */
#include "engine/render/WindowPlacement.h"

#include <algorithm>

namespace engine {

namespace {

struct Room {
    int width, height;
};

Room roomFor(WindowRect usable, WindowFrame frame) {
    return {std::max(WindowPlacement::kMinimumWidth, usable.width - frame.left - frame.right),
            std::max(WindowPlacement::kMinimumHeight, usable.height - frame.top - frame.bottom)};
}

WindowRect centred(WindowRect usable, WindowFrame frame, int width, int height) {
    // Shrinking with the shape kept can push one side below its minimum, so the limits are applied
    // again here.
    width = std::max(width, WindowPlacement::kMinimumWidth);
    height = std::max(height, WindowPlacement::kMinimumHeight);
    const int outerW = width + frame.left + frame.right;
    const int outerH = height + frame.top + frame.bottom;
    // Never past the top-left corner: that is where the title bar and the
    // close button are.
    const int x = usable.x + std::max(0, (usable.width - outerW) / 2) + frame.left;
    const int y = usable.y + std::max(0, (usable.height - outerH) / 2) + frame.top;
    return {x, y, width, height};
}

} // namespace

WindowRect WindowPlacement::fitted(WindowRect usable, WindowFrame frame) {
    const Room room = roomFor(usable, frame);
    // With 1920 x 1040 usable and a frame of 32, 2, 2, 2 the room is 1916 x 1006; wanted is 1536,
    // the height 864, and the window lands at (192, 103).
    const int wanted = std::max(kPreferredWidth, int(0.8 * double(usable.width)));
    int width = std::min(room.width, wanted);
    int height = width * 9 / 16;
    if (height > room.height) {
        height = room.height;
        width = height * 16 / 9;
    }
    return centred(usable, frame, width, height);
}

WindowRect WindowPlacement::remembered(WindowRect usable, WindowFrame frame, int width, int height) {
    if (width <= 0 || height <= 0) return fitted(usable, frame);
    const Room room = roomFor(usable, frame);
    if (width > room.width || height > room.height) {
        // Whole-number arithmetic: a size that fits exactly must not lose a pixel to rounding.
        const long long w = width, h = height;
        // Cross-multiplied comparison of the two shapes: 2000 x 1000 in a room of 1000 x 800 gives
        // 1600000 >= 1000000, so the width is the limit and the result is 1000 x 500.
        if (w * room.height >= h * room.width) {
            height = int(h * room.width / w);
            width = room.width;
        } else {
            width = int(w * room.height / h);
            height = room.height;
        }
    }
    return centred(usable, frame, width, height);
}

} // namespace engine
