/*
 * Turns the visible sprites into picture commands, appended in sorting order. Each sprite's world
 * size becomes pixels through the camera's scale, is squeezed by its tilt and centred on its
 * screen position. Without a main camera nothing is added.
 */
#include "engine/sdl/SdlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlRendererParts.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SdlRenderer::collectWorld(Engine& engine, const Viewport& vp, std::vector<DrawCommand>& out) {
    Camera* cam = engine.mainCamera();
    if (!cam) return;
    // orthographicSize is half the visible height: 720 pixels at size 5 give 72 per unit.
    const float ppu = float(vp.height) / (2.f * cam->orthographicSize);
    // Kept between calls to reuse its memory; its old pointers are cleared first.
    std::vector<SpriteRenderer*>& list = sortScratch_;
    list.clear();
    for (SpriteRenderer* sr : engine.spriteRenderers())
        if (sr->enabled() && sr->sprite && sr->gameObject().activeInHierarchy()) list.push_back(sr);
    // Stable, so sprites of equal order keep the engine's order.
    std::stable_sort(list.begin(), list.end(),
                     [](SpriteRenderer* a, SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* sr : list) {
        GameObject& o = sr->gameObject();
        const Vec3 p = o.position();
        const Vec3 s = o.lossyScale();
        const Vec3 e = o.eulerAngles();
        // A turn about y narrows the picture, one about x flattens it: 60 degrees halves it.
        const float cy = std::cos(e.y * kDegToRad), cx = std::cos(e.x * kDegToRad);
        const float fullW = sr->sprite->size.x * std::fabs(s.x) * ppu;
        const float fullH = sr->sprite->size.y * std::fabs(s.y) * ppu;
        const float drawW = fullW * std::fabs(cy), drawH = fullH * std::fabs(cx);
        if (drawW < 0.5f || drawH < 0.5f) continue;
        const Vec3 sp = cam->worldToScreen(p);
        // Screen y counts upwards, output y downwards.
        const float cxPx = float(vp.x) + sp.x, cyPx = float(vp.y) + float(vp.height) - sp.y;
        DrawCommand& c = out.emplace_back();
        c.kind = DrawCommand::Kind::Picture;
        c.sprite = sr->sprite;
        // The untilted size, so tilting asks for no new texture.
        c.textureWidth = int(std::lround(fullW));
        c.textureHeight = int(std::lround(fullH));
        c.x = cxPx - drawW / 2;
        c.y = cyPx - drawH / 2;
        c.w = drawW;
        c.h = drawH;
        c.angle = -e.z;
        // A negative scale and a view from behind cancel out.
        c.mirrored = (s.x < 0) != (cy < 0);
        snapToTexture(c);
        c.r = channel(sr->color.r);
        c.g = channel(sr->color.g);
        c.b = channel(sr->color.b);
        c.a = channel(sr->color.a);
    }
}

} // namespace engine
