/*
 * Checks where a window goes on a display's usable area, given the frame the window manager draws
 * around it. A first start asks WindowPlacement for a fitted size, later starts pass the
 * remembered one, and each result is compared with an exact rectangle. Independent checks then
 * confirm that window and frame stay inside the area and are centred. Rectangles describe the
 * window without its frame, so the frame's borders are added wherever outer edges matter.
 */
#include "engine/render/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

using namespace engine;

namespace engine {
// Placed in the type's own namespace so that GoogleTest finds it by argument-dependent lookup and
// prints readable rectangles when a comparison fails.
std::ostream& operator<<(std::ostream& os, WindowRect r) {
    return os << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}
} // namespace engine

namespace {

// A usual window manager's frame: a title bar and thin borders.
constexpr WindowFrame kFrame{30, 1, 1, 1};
constexpr WindowFrame kNoFrame{};

struct PlacementCase {
    const char* name;
    WindowRect usable;
    WindowFrame frame;
    int rememberedWidth, rememberedHeight; // 0: a first start
    WindowRect expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Grows the window by its frame on each side; outer edges may touch the usable area's edges but
// not cross them.
bool inside(WindowRect r, WindowFrame f, WindowRect usable) {
    return r.x - f.left >= usable.x && r.y - f.top >= usable.y &&
           r.x + r.width + f.right <= usable.x + usable.width && r.y + r.height + f.bottom <= usable.y + usable.height;
}

} // namespace

TEST_P(WindowPlacementTest, FitsTheUsableAreaWithItsFrameAndIsCentred) {
    // Only a size of 0 by 0 counts as a first start; a negative width still goes through
    // remembered, which has to deal with it.
    const PlacementCase& c = GetParam();
    const WindowRect r = c.rememberedWidth == 0 && c.rememberedHeight == 0
                             ? WindowPlacement::fitted(c.usable, c.frame)
                             : WindowPlacement::remembered(c.usable, c.frame, c.rememberedWidth, c.rememberedHeight);
    EXPECT_EQ(r, c.expected);
    // On a smaller area the minimum size wins over fitting, so the window may hang over the edge.
    if (c.usable.width >= WindowPlacement::kMinimumWidth && c.usable.height >= WindowPlacement::kMinimumHeight) {
        EXPECT_TRUE(inside(r, c.frame, c.usable)) << "the frame and the window stay on the usable area";
    }
    // Centred: the frame's outer rectangle is as far from the left edge as
    // from the right (one pixel of rounding at most), and so top and bottom.
    const int left = r.x - c.frame.left - c.usable.x;
    const int right = c.usable.x + c.usable.width - (r.x + r.width + c.frame.right);
    const int top = r.y - c.frame.top - c.usable.y;
    const int bottom = c.usable.y + c.usable.height - (r.y + r.height + c.frame.bottom);
    // A negative margin means the window overhangs, as 320 pixels do on a 300 wide area; it then
    // keeps the top left and is not centred on that axis.
    if (left >= 0 && right >= 0) {
        EXPECT_LE(std::abs(left - right), 1);
    }
    if (top >= 0 && bottom >= 0) {
        EXPECT_LE(std::abs(top - bottom), 1);
    }
}

// FullHd1920x1080, traced: 0.8 x 1920 = 1536 wide and 864 high at 16:9. With its frame it is 1538
// x 895, leaving margins of 191 and 72 after rounding down, so the window starts at x = 191 + 1 =
// 192 and y = 72 + 30 = 102. Where height is the limit, as in Hd1280x720OpenboxFrame, the room is
// 720 - 25 = 695 high and the width follows as 1235. A remembered size that is too big is scaled
// as a whole: 2000 x 600 times 0.64 gives 1280 x 384.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowPlacementTest,
    ::testing::Values(
        // First starts: width = min(room, max(1280, 0.8 x usable width)), 16:9.
        PlacementCase{"Netbook1024x600NoWindowManager", {0, 0, 1024, 600}, kNoFrame, 0, 0, {0, 12, 1024, 576}},
        PlacementCase{"Netbook1024x600PanelAndFrame", {0, 0, 1024, 576}, {28, 2, 2, 2}, 0, 0, {27, 28, 970, 546}},
        PlacementCase{"Hd1280x720NoWindowManager", {0, 0, 1280, 720}, kNoFrame, 0, 0, {0, 0, 1280, 720}},
        // The cut-off bottom of the old fixed 1280x720 window: now it is shorter.
        PlacementCase{"Hd1280x720TopPanelAndFrame", {0, 28, 1280, 692}, kFrame, 0, 0, {52, 58, 1175, 661}},
        // Openbox's frame as it reported it under Xvfb; the window it placed there.
        PlacementCase{"Hd1280x720OpenboxFrame", {0, 0, 1280, 720}, {20, 1, 5, 1}, 0, 0, {22, 20, 1235, 695}},
        PlacementCase{"Laptop1366x768", {0, 0, 1366, 740}, kFrame, 0, 0, {53, 30, 1260, 709}},
        PlacementCase{"FullHd1920x1080", {0, 0, 1920, 1040}, kFrame, 0, 0, {192, 102, 1536, 864}},
        PlacementCase{"Uhd3840x2160", {0, 0, 3840, 2160}, kNoFrame, 0, 0, {384, 216, 3072, 1728}},
        PlacementCase{"SecondDisplayFiveByFour", {1920, 0, 1280, 1024}, kNoFrame, 0, 0, {1920, 152, 1280, 720}},
        PlacementCase{"Small800x480", {0, 0, 800, 480}, kNoFrame, 0, 0, {0, 15, 800, 450}},
        PlacementCase{"SmallerThanTheMinimumKeepsTheTopLeft", {0, 0, 300, 150}, kNoFrame, 0, 0, {0, 0, 320, 180}},
        // Remembered sizes.
        PlacementCase{"RememberedThatFitsIsKept", {0, 0, 1920, 1040}, kFrame, 1000, 700, {460, 184, 1000, 700}},
        PlacementCase{"RememberedTooBigForTheNetbookShrinks", {0, 0, 1024, 576}, {28, 2, 2, 2}, 1536, 864,
                      {27, 28, 970, 546}},
        PlacementCase{"RememberedTooWideShrinksKeepingItsShape", {0, 0, 1280, 720}, kNoFrame, 2000, 600,
                      {0, 168, 1280, 384}},
        PlacementCase{"RememberedExactlyTheRoomIsKept", {0, 0, 1280, 720}, kFrame, 1278, 689, {1, 30, 1278, 689}},
        PlacementCase{"RememberedHugeShrinksWithoutOverflow", {0, 0, 1920, 1080}, kNoFrame, INT_MAX, INT_MAX,
                      {420, 0, 1080, 1080}},
        PlacementCase{"RememberedBelowTheMinimumGrowsToIt", {0, 0, 1920, 1080}, kNoFrame, 100, 50,
                      {800, 450, 320, 180}},
        PlacementCase{"RememberedNegativeIsNoSize", {0, 0, 1920, 1080}, kNoFrame, -5, 700, {192, 108, 1536, 864}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });
