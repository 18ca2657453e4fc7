// The page of facts is read by colour: its five colours must stay apart for
// a child or parent with any of the common colour-vision deficiencies, not
// only for normal sight.
#include "game/screens/FactGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using game::FactGrid;

namespace {

using Vec = std::array<double, 3>;
using Matrix = std::array<Vec, 3>;

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// How the colour looks through `sight` (on linear RGB), as CIELAB under D65.
Vec seen(engine::Color c, const Matrix& sight) {
    const Vec rgb{linear(c.r), linear(c.g), linear(c.b)};
    Vec s{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s[i] += sight[i][j] * rgb[j];
        s[i] = std::clamp(s[i], 0.0, 1.0);
    }
    const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double relativeLuminance(engine::Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace

TEST(FactPalette, TheFiveLevelsStayApartForEveryCommonKindOfSight) {
    // Full dichromacy as Machado, Oliveira and Fernandes (2009) model it.
    const struct {
        const char* name;
        Matrix sight;
    } sights[] = {
        {"normal sight", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
    };
    // A difference of 20 in CIELAB is plain at a glance, even on small squares.
    constexpr double kApart = 20;
    for (const auto& s : sights) {
        SCOPED_TRACE(s.name);
        for (std::size_t i = 0; i < std::size(FactGrid::kLooks); ++i)
            for (std::size_t j = i + 1; j < std::size(FactGrid::kLooks); ++j) {
                const Vec a = seen(FactGrid::kLooks[i].face, s.sight), b = seen(FactGrid::kLooks[j].face, s.sight);
                const double apart = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                EXPECT_GE(apart, kApart) << FactGrid::kLooks[i].name << " and " << FactGrid::kLooks[j].name;
            }
    }
}

// "Learning" is told by its mark too, which must read on its square.
TEST(FactPalette, TheLearningMarkReadsOnItsSquare) {
    const FactGrid::Look& learning = FactGrid::lookOf(game::FactLevel::Learning);
    EXPECT_STRNE(learning.mark, "");
    const double mark = relativeLuminance(FactGrid::kMarkColour), face = relativeLuminance(learning.face);
    // Large bold text wants a contrast of at least 3 to 1.
    EXPECT_GE((std::max(mark, face) + 0.05) / (std::min(mark, face) + 0.05), 3.0);
    // Every other level has a mark of its own or none, never the same.
    for (const FactGrid::Look& look : FactGrid::kLooks)
        if (look.level != learning.level) {
            EXPECT_STRNE(look.mark, learning.mark) << look.name;
        }
}

// The mix-ups' kinds are named in purple, small: they must read on the
// page's paper as well as its ink does, at its darkest (#fff0cc at the foot).
TEST(FactPalette, TheKindsNamesReadOnThePaper) {
    const double paper = relativeLuminance({1.0f, 240 / 255.f, 204 / 255.f, 1});
    const double kind = relativeLuminance(FactGrid::kKindColour);
    // Small text wants a contrast of at least 4.5 to 1.
    EXPECT_GE((paper + 0.05) / (kind + 0.05), 4.5);
}
