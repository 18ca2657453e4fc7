#pragma once

#include "engine/core/Math.h"

namespace engine {

// The reference layout is 1280 x 720; on any other output it is scaled to
// fit and centred, with bars on the sides or above and below.
struct Viewport {
    static constexpr float kReferenceWidth = 1280.f;
    static constexpr float kReferenceHeight = 720.f;

    int x = 0, y = 0, width = 1280, height = 720;
    float scale = 1.f; // output pixels per reference pixel

    static Viewport fit(int outputWidth, int outputHeight);

    // Output pixels to reference pixels (origin top-left).
    Vec2 toReference(Vec2 outputPixels) const {
        return {(outputPixels.x - float(x)) / scale, (outputPixels.y - float(y)) / scale};
    }
};

inline Viewport Viewport::fit(int outputWidth, int outputHeight) {
    Viewport v;
    if (outputWidth <= 0 || outputHeight <= 0) return v;
    const float sx = float(outputWidth) / kReferenceWidth;
    const float sy = float(outputHeight) / kReferenceHeight;
    v.scale = sx < sy ? sx : sy;
    v.width = int(kReferenceWidth * v.scale + 0.5f);
    v.height = int(kReferenceHeight * v.scale + 0.5f);
    v.x = (outputWidth - v.width) / 2;
    v.y = (outputHeight - v.height) / 2;
    return v;
}

} // namespace engine
