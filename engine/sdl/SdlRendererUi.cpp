/*
 * Turns the active UI objects into draw commands, appended to the caller's list from back to
 * front; nothing is drawn here. collectUi hands each object once to collectUiObject, which adds
 * its picture, then its slider bars, then its label, and the focus ring comes last. Rectangles
 * stay in layout units until toOutput makes them output pixels, so the order of the appends
 * decides what covers what.
 */
#include "engine/sdl/SdlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UISlider.h"
#include "engine/render/UIText.h"
#include "engine/sdl/SdlRendererParts.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Position is scaled and then shifted by the viewport's corner, size only scaled: with vp.x 100
// and scale 1.5, x 10 lands at 115 and width 20 becomes 30.
SDL_FRect toOutput(const Viewport& vp, Rect r) {
    return SDL_FRect{float(vp.x) + r.x * vp.scale, float(vp.y) + r.y * vp.scale, r.width * vp.scale,
                     r.height * vp.scale};
}

template <class Command>
void place(Command& c, SDL_FRect r) {
    c.x = r.x;
    c.y = r.y;
    c.w = r.w;
    c.h = r.h;
}

} // namespace

void SdlRenderer::collectUi(Engine& engine, const Viewport& vp, std::vector<DrawCommand>& out) {
    const GameObject* previous = nullptr;
    for (RectTransform* rt : engine.rectTransforms()) {
        // An object's first RectTransform places its UI; the list holds an
        // object's ones side by side.
        GameObject* o = &rt->gameObject();
        if (o == previous) continue;
        previous = o;
        if (!o->activeInHierarchy()) continue;
        collectUiObject(*o, rt->screenRect(), vp, out);
    }
    // The focus ring goes over everything so no sibling can hide it.
    if (UIButton* focused = engine.ui().focused()) collectFocusRing(*focused, vp, out);
}

// `rect` is a copy, so the pressed shift below moves picture, slider and label together without
// reaching the caller.
void SdlRenderer::collectUiObject(GameObject& object, Rect rect, const Viewport& vp, std::vector<DrawCommand>& out) {
    auto* button = object.getComponent<UIButton>();
    float shade = 1.f, alpha = 1.f;
    if (button && button->enabled()) {
        // Being not interactable wins over being pressed; a disabled button component leaves the
        // object's look unchanged.
        if (!button->interactable) {
            shade = 0.6f;
            alpha = 0.55f;
        } else if (button->isPressed()) {
            shade = 0.8f;
            // Layout units, still to be scaled: at scale 2 this is 6 pixels down.
            rect.y += 3;
        }
    }
    if (auto* img = object.getComponent<UIImage>(); img && img->enabled() && img->sprite) {
        const SDL_FRect dst = toOutput(vp, rect);
        DrawCommand& c = out.emplace_back();
        c.kind = DrawCommand::Kind::Picture;
        c.sprite = img->sprite;
        // Rounding keeps this within half a pixel of the rectangle, so snapToTexture accepts it:
        // 100.4 wide asks for a texture of 100 and is then drawn 100 wide.
        c.textureWidth = int(std::lround(dst.w));
        c.textureHeight = int(std::lround(dst.h));
        place(c, dst);
        snapToTexture(c);
        // Shade darkens the colour and alpha alone fades it: white on a button that is not
        // interactable gives 153 with alpha 140.
        c.r = channel(img->color.r * shade);
        c.g = channel(img->color.g * shade);
        c.b = channel(img->color.b * shade);
        c.a = channel(img->color.a * alpha);
    }
    if (auto* slider = object.getComponent<UISlider>(); slider && slider->enabled()) {
        const SDL_FRect dst = toOutput(vp, rect);
        auto bar = [&](SDL_FRect at, float radius, Color color) {
            DrawCommand& c = out.emplace_back();
            c.kind = DrawCommand::Kind::Bar;
            place(c, at);
            c.radius = radius;
            c.r = channel(color.r);
            c.g = channel(color.g);
            c.b = channel(color.b);
            c.a = channel(color.a);
        };
        bar(dst, dst.h / 2, slider->trackColor);
        // The margin keeps the track visible around the fill: 3 pixels for a height of 20, but 2
        // for a height of 10, where 15% would be 1.5.
        const float inset = std::max(2.f, dst.h * 0.15f);
        SDL_FRect fill{dst.x + inset, dst.y + inset, (dst.w - 2 * inset) * slider->fraction(), dst.h - 2 * inset};
        // Below one pixel, as at fraction zero, only the track is added.
        if (fill.w >= 1) bar(fill, fill.h / 2, slider->fillColor);
    }
    if (auto* label = object.getComponent<UIText>(); label && label->enabled() && !label->text.empty()) {
        DrawCommand& c = out.emplace_back();
        c.kind = DrawCommand::Kind::Label;
        place(c, toOutput(vp, rect));
        c.text = label->text;
        c.pixelSize = int(std::lround(label->fontSize * vp.scale));
        c.bold = label->bold;
        c.align = label->align == TextAlign::Left ? 0 : label->align == TextAlign::Center ? 1 : 2;
        c.r = channel(label->color.r * shade);
        c.g = channel(label->color.g * shade);
        c.b = channel(label->color.b * shade);
        c.a = channel(label->color.a * alpha);
    }
}

void SdlRenderer::collectFocusRing(UIButton& focused, const Viewport& vp, std::vector<DrawCommand>& out) {
    // A dark edge around a bright band reads on light and dark art alike.
    const SDL_FRect b = toOutput(vp, focused.rect().screenRect());
    const float gap = kFocusRingGap * vp.scale;
    // Whole pixels with a lower limit, so that a small scale cannot thin the ring away.
    const float band = std::max(2.f, std::round(kFocusRingWidth * vp.scale));
    const float edge = std::max(1.f, std::round(kFocusRingEdge * vp.scale));
    // `inset` is the distance from the gap's outer edge to the ring's inner one; a negative value
    // reaches into the gap.
    auto ring = [&](float inset, float width, const std::uint8_t (&rgb)[3]) {
        const SDL_FRect o{b.x - gap - inset - width, b.y - gap - inset - width, b.w + 2 * (gap + inset + width),
                          b.h + 2 * (gap + inset + width)};
        // Top and bottom span the full width and the sides fit between them, so no corner is
        // covered twice.
        const SDL_FRect sides[4] = {{o.x, o.y, o.w, width},
                                    {o.x, o.y + o.h - width, o.w, width},
                                    {o.x, o.y + width, width, o.h - 2 * width},
                                    {o.x + o.w - width, o.y + width, width, o.h - 2 * width}};
        for (const SDL_FRect& side : sides) {
            DrawCommand& c = out.emplace_back();
            c.kind = DrawCommand::Kind::Bar;
            place(c, side);
            c.r = rgb[0];
            c.g = rgb[1];
            c.b = rgb[2];
        }
    };
    // The dark ring must come first, as the bright one covers its middle: with band 3 and edge 1
    // it is 5 wide, and 1 pixel shows on either side.
    ring(-edge, band + 2 * edge, kFocusRingEdgeColour);
    ring(0, band, kFocusRingColour);
}

} // namespace engine
