#pragma once
// Drawing helpers that the SdlRenderer*.cpp files share; private to them.

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

inline Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

template <class Rgba>
void fillRoundedRect(SDL_Renderer* r, SDL_FRect rect, float radius, const Rgba& c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    radius = std::min({radius, rect.w / 2, rect.h / 2});
    if (radius < 1) {
        SDL_RenderFillRectF(r, &rect);
        return;
    }
    // Rows of a rounded rectangle: straight middle, rounded ends.
    for (int row = 0; row < int(std::ceil(rect.h)); ++row) {
        const float y = float(row) + 0.5f;
        float inset = 0;
        if (y < radius) inset = radius - std::sqrt(std::max(0.f, radius * radius - (radius - y) * (radius - y)));
        else if (y > rect.h - radius) {
            const float d = y - (rect.h - radius);
            inset = radius - std::sqrt(std::max(0.f, radius * radius - d * d));
        }
        SDL_FRect line{rect.x + inset, rect.y + float(row), rect.w - 2 * inset, 1};
        SDL_RenderFillRectF(r, &line);
    }
}

// A picture drawn at the size its texture was made at goes on whole pixels,
// at that size: the software renderer cuts float rectangles down to whole
// ones, and one pixel less than the texture is a stretch in every frame.
template <class Command>
void snapToTexture(Command& c) {
    if (std::fabs(c.w - float(c.textureWidth)) >= 1.f || std::fabs(c.h - float(c.textureHeight)) >= 1.f) return;
    const float cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    c.w = float(c.textureWidth);
    c.h = float(c.textureHeight);
    c.x = std::round(cx - c.w / 2);
    c.y = std::round(cy - c.h / 2);
}

} // namespace engine
