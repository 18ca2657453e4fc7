/*
 * Checks the game's built-in SVG pictures, both as text and as the pixels they turn into. The text
 * tests look at the list of names and at markup that the loader would drop without an error. The
 * pixel tests go through render, which rasterises a named drawing into RGBA bytes, and then
 * measure coverage, edges, sizes or differences by way of pixel. A drawing that fails to load
 * comes back as null, so tests assert on the surface before they read it.
 */
#include "game/art/SpriteLibrary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game::SpriteLibrary;

namespace {

// Every picture the game asks for by name.
const std::vector<std::string> kExpectedNames = {
    "digit0", "digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9",
    "appIcon", "blankBox", "questionBox", "timesSign", "equalsSign", "answerBox", "boxGlow",
    "playerStand", "playerWalk1", "playerWalk2", "playerWalk3", "playerWalk4", "playerJump",
    "zombieWalk1", "zombieWalk2", "zombieWalk3", "zombieWalk4",
    "goldCoin", "bomb", "explosionPiece", "zombiePiece", "coinsSpent",
    "backgroundSky", "backgroundHills", "backgroundClouds", "sun", "ground",
    "adCard", "adBanner",
    "moveLeft", "moveRight", "jumpButton", "bombOn", "bombOff", "backButton", "replayButton",
    "chooseTablesButton", "musicOn", "musicOff", "effectsOn", "effectsOff", "quitButton", "goButton",
    "reportCardButton", "closeButton", "resetButton", "okButton", "parentsButton",
    "deselectedButton", "selectedButton", "selectAllButton", "startButton",
    "selectTablePopup", "tutorialPage1", "tutorialPage2", "tutorialPage3", "resultsPanel", "resultsBoard", "reportCard",
    "titleBoard", "hudPanel", "pauseButton", "pauseShade", "switchOn", "switchOff", "star", "tree", "smallTree",
    "factCell", "factsPage",
};

// Lets unique_ptr free the surface, also when a failed ASSERT leaves a test early.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Rasterises a sprite the way the game does, width pixels wide (0: its own size),
// as RGBA bytes in memory order.
Surface render(const std::string& name, int width) {
    // The stream reads this text in place without copying it, so the text has to outlive the
    // stream.
    const std::string_view text = SpriteLibrary::svg(name);
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    // A height of 0 makes SDL_image work it out from the width, keeping the drawing's proportions.
    SDL_Surface* loaded = width > 0 ? IMG_LoadSizedSVG_RW(source, width, 0) : IMG_LoadSVG_RW(source);
    // The SVG loaders leave the stream open, so it is closed here, before the null check, on
    // success and failure alike.
    SDL_RWclose(source);
    if (loaded == nullptr) {
        return nullptr;
    }
    // RGBA32 means red, green, blue, alpha in memory order on any machine; pixel and its callers
    // rely on alpha being byte 3.
    Surface converted(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    return converted;
}

// Steps rows by pitch, not by width times 4, because SDL may pad them. There is no range check: x
// and y must lie inside the surface.
const std::uint8_t* pixel(const SDL_Surface& surface, int x, int y) {
    return static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch + x * 4;
}

// Gives a share from 0 to 1 of all pixels, the transparent ones included.
double fractionWithAlphaAtLeast(const SDL_Surface& surface, int alpha) {
    long count = 0;
    for (int y = 0; y < surface.h; ++y) {
        for (int x = 0; x < surface.w; ++x) {
            count += pixel(surface, x, y)[3] >= alpha ? 1 : 0;
        }
    }
    return static_cast<double>(count) / (surface.w * surface.h);
}

int maxAlpha(const SDL_Surface& surface) {
    int result = 0;
    for (int y = 0; y < surface.h; ++y) {
        for (int x = 0; x < surface.w; ++x) {
            result = std::max<int>(result, pixel(surface, x, y)[3]);
        }
    }
    return result;
}

} // namespace

TEST(SpriteLibrary, holdsEveryPictureOnceAndNothingUnknown) {
    const auto& names = SpriteLibrary::names();
    const std::set<std::string> unique(names.begin(), names.end());
    // The set folds repeats together, so a name listed twice makes it smaller than the list.
    EXPECT_EQ(unique.size(), names.size()) << "a name is listed twice";
    // Comparing sets ignores order and fails both for a missing picture and for one not expected
    // here.
    EXPECT_EQ(unique, std::set<std::string>(kExpectedNames.begin(), kExpectedNames.end()));
    for (const std::string_view name : names) {
        EXPECT_TRUE(SpriteLibrary::svg(name).starts_with("<svg")) << name;
    }
    EXPECT_TRUE(SpriteLibrary::svg("digit10").empty());
    EXPECT_TRUE(SpriteLibrary::svg("").empty());
    EXPECT_TRUE(SpriteLibrary::svg("Digit0").empty()) << "names are case-sensitive";
}

// The SVG loader draws shapes only: a <text> would silently vanish and a drawing
// without a viewBox would not scale the way the game asks.
TEST(SpriteLibrary, everyDrawingScalesAndLeavesInkOnItsPicture) {
    for (const std::string& name : kExpectedNames) {
        SCOPED_TRACE(name);
        const std::string_view text = SpriteLibrary::svg(name);
        EXPECT_NE(text.find("viewBox=\""), std::string_view::npos);
        EXPECT_EQ(text.find("<text"), std::string_view::npos);
        const Surface surface = render(name, 128);
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        EXPECT_EQ(surface->w, 128);
        if (name == "blankBox") {
            // An unused digit place must look empty on its box.
            EXPECT_LE(maxAlpha(*surface), 40);
        } else {
            // On a square drawing, 128 by 128 is 16384 pixels, so at least 328 must be half opaque
            // or more.
            EXPECT_GT(fractionWithAlphaAtLeast(*surface, 128), 0.02);
        }
    }
}

// A path whose data does not start with a move draws nothing, silently: a
// sleeve or a limb would just be missing.
TEST(SpriteLibrary, everyPathStartsWithAMove) {
    for (const std::string_view name : SpriteLibrary::names()) {
        const std::string_view text = SpriteLibrary::svg(name);
        // The leading space keeps attributes such as id=" from matching. The pattern is four
        // characters long, so at + 4 is the first character of the path data: a match at 10 puts
        // it at 14.
        for (std::size_t at = text.find(" d=\""); at != std::string_view::npos; at = text.find(" d=\"", at + 1)) {
            const char first = text[at + 4];
            EXPECT_TRUE(first == 'M' || first == 'm') << name << ": " << text.substr(at, 30);
        }
    }
}

TEST(SpriteLibrary, boxesPanelsAndButtonsAreSolidPictures) {
    struct Case {
        const char* name;
        // The least share of pixels with alpha 224 or more out of 255. A full circle covers about
        // 0.785 of its square, so a floor of 0.65 leaves room for round shapes, while 0.99 demands
        // a filled rectangle.
        double minOpaque;
    };
    const Case cases[] = {
        {"backgroundSky", 0.99},  {"questionBox", 0.85},     {"answerBox", 0.85},        {"hudPanel", 0.85},
        {"selectTablePopup", 0.85}, {"tutorialPage1", 0.85}, {"tutorialPage2", 0.85},    {"tutorialPage3", 0.85},
        {"resultsPanel", 0.85},   {"reportCard", 0.85},      {"titleBoard", 0.8},        {"deselectedButton", 0.85},
        {"selectedButton", 0.85}, {"selectAllButton", 0.8},  {"startButton", 0.8},       {"ground", 0.7},
        {"moveLeft", 0.65},       {"moveRight", 0.65},       {"jumpButton", 0.65},       {"bombOn", 0.65},
        {"bombOff", 0.65},        {"backButton", 0.65},      {"replayButton", 0.65},     {"chooseTablesButton", 0.65},
        {"musicOn", 0.65},        {"musicOff", 0.65},        {"effectsOn", 0.65},        {"effectsOff", 0.65},
        {"quitButton", 0.65},     {"goButton", 0.65},        {"reportCardButton", 0.65}, {"closeButton", 0.65},
        {"resetButton", 0.65},    {"okButton", 0.65},       {"parentsButton", 0.65},    {"pauseButton", 0.65},
    };
    for (const Case& c : cases) {
        const Surface surface = render(c.name, 128);
        ASSERT_NE(surface, nullptr) << c.name;
        EXPECT_GE(fractionWithAlphaAtLeast(*surface, 224), c.minOpaque) << c.name;
    }
}

// Copies are laid edge to edge, so a tile's last column must carry on into its first.
TEST(SpriteLibrary, tilingPiecesJoinWithoutASeam) {
    for (const char* name : {"backgroundSky", "backgroundHills", "backgroundClouds", "ground"}) {
        const Surface surface = render(name, 256);
        ASSERT_NE(surface, nullptr) << name;
        double difference = 0;
        for (int y = 0; y < surface->h; ++y) {
            const std::uint8_t* left = pixel(*surface, 0, y);
            const std::uint8_t* right = pixel(*surface, surface->w - 1, y);
            for (int channel = 0; channel < 3; ++channel) {
                // Colour is weighted by alpha, so what a transparent pixel hides does not count:
                // 200 at alpha 255 against 200 at alpha 0 differs by 200, but two pixels at alpha
                // 0 differ by nothing.
                difference += std::abs(left[channel] * left[3] - right[channel] * right[3]) / 255.0;
            }
            // Alpha counts as a fourth channel, hence the 4 in the divisor below.
            difference += std::abs(left[3] - right[3]);
        }
        // The mean difference per channel and row, on a scale of 255. With 128 rows there are 512
        // values, so their sum must stay below 1536.
        EXPECT_LT(difference / (surface->h * 4), 3.0) << name;
    }
}

// Frames of one animation and the pictures that swap for one another must share a
// size, or the character would jump about or a button would change shape.
TEST(SpriteLibrary, picturesThatReplaceEachOtherShareTheirSize) {
    const std::vector<std::vector<std::string>> groups = {
        {"digit0", "digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9", "blankBox"},
        {"playerStand", "playerWalk1", "playerWalk2", "playerWalk3", "playerWalk4", "playerJump", "zombieWalk1",
         "zombieWalk2", "zombieWalk3", "zombieWalk4"},
        {"moveLeft", "moveRight", "jumpButton", "bombOn", "bombOff", "backButton", "replayButton",
         "chooseTablesButton", "musicOn", "musicOff", "effectsOn", "effectsOff", "quitButton", "goButton",
         "reportCardButton", "closeButton", "resetButton", "okButton", "parentsButton", "pauseButton"},
        {"deselectedButton", "selectedButton"},
        {"switchOn", "switchOff"},
        {"selectAllButton", "startButton"},
        {"tutorialPage1", "tutorialPage2", "tutorialPage3"},
        {"timesSign", "equalsSign"},
    };
    for (const auto& group : groups) {
        // Width 0 keeps the drawing's own size; a fixed width would make all widths equal and hide
        // a mismatch.
        const Surface first = render(group.front(), 0);
        ASSERT_NE(first, nullptr) << group.front();
        for (const std::string& name : group) {
            const Surface other = render(name, 0);
            ASSERT_NE(other, nullptr) << name;
            EXPECT_EQ(other->w, first->w) << name << " vs " << group.front();
            EXPECT_EQ(other->h, first->h) << name << " vs " << group.front();
        }
    }
}

// Children must not mistake one digit for another: the look-alike pairs have to
// differ in a good share of their ink.
TEST(SpriteLibrary, lookAlikeDigitsDifferClearly) {
    const std::pair<int, int> pairs[] = {{3, 8}, {6, 9}, {2, 5}, {1, 7}, {0, 8}, {5, 6}, {4, 9}, {0, 6}};
    for (const auto& [a, b] : pairs) {
        const Surface first = render("digit" + std::to_string(a), 64);
        const Surface second = render("digit" + std::to_string(b), 64);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        long either = 0;
        long onlyOne = 0;
        for (int y = 0; y < first->h; ++y) {
            for (int x = 0; x < first->w; ++x) {
                // The loops run over the first picture's size but read both, which relies on all
                // digits sharing one size, as the test above checks.
                const bool inkA = pixel(*first, x, y)[3] >= 128;
                const bool inkB = pixel(*second, x, y)[3] >= 128;
                // either counts pixels inked in at least one digit, onlyOne those inked in exactly
                // one.
                either += inkA || inkB ? 1 : 0;
                onlyOne += inkA != inkB ? 1 : 0;
            }
        }
        // Two blank pictures would otherwise lead to a division by zero.
        ASSERT_GT(either, 0);
        // Identical digits give 0 and digits with no common ink give 1. With 1000 pixels inked in
        // either, more than 300 must belong to just one of them.
        EXPECT_GT(static_cast<double>(onlyOne) / either, 0.3) << a << " vs " << b;
    }
}
