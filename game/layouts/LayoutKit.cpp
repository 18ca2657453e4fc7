/*
 * Makes the pieces that the screen layouts are put together from, in two kinds of space. World
 * pieces come from object and sprite, placed in units around their parent's middle. Screen pieces
 * come from rect, which image, button, label and slider build on, in canvas units from the
 * parent's corner. Pictures are looked up by name in the art held in the engine's state.
 */
#include "game/layouts/LayoutKit.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIPanel.h"
#include "game/layouts/PlayField.h"

namespace game {

using namespace engine;

LayoutKit::LayoutKit(Engine& engine) : engine_(engine), art_(engine.state<Art>()) {}

GameObject& LayoutKit::camera() {
    GameObject& cam = engine_.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    auto& c = cam.addComponent<Camera>();
    c.orthographicSize = 5;
    c.background = {0.55f, 0.83f, 0.98f, 1};
    return cam;
}

// The parent is set before the position, so the position counts from the parent and is scaled with
// it; buildCharacter divides its offsets by the character's scale for that reason.
GameObject& LayoutKit::object(const std::string& name, Vec3 position, GameObject* parent) {
    GameObject& o = engine_.createObject(name);
    if (parent) o.setParent(parent, false);
    o.setLocalPosition(position);
    return o;
}

GameObject& LayoutKit::sprite(const std::string& name, const std::string& picture, Vec3 position, Vec2 size, int order,
                              GameObject* parent) {
    GameObject& o = object(name, position, parent);
    auto& sr = o.addComponent<SpriteRenderer>();
    sr.sprite = art_.sprite(picture, size);
    sr.sortingOrder = order;
    return o;
}

// The pieces stand edge to edge, since the step is one piece's width: a firstX of 0 and a width of
// 4 put three of them at 0, 4 and 8. firstX is the middle of the first piece, and names count from
// 1.
std::vector<GameObject*> LayoutKit::row(const std::string& name, const std::string& picture, int count, float firstX,
                                        float y, Vec2 size, int order) {
    std::vector<GameObject*> pieces;
    for (int i = 0; i < count; ++i)
        pieces.push_back(&sprite(name + std::to_string(i + 1), picture, {firstX + size.x * float(i), y, 0}, size, order));
    return pieces;
}

// The piece must carry a SpriteRenderer, as those made by sprite and row do, and pieceSize must be
// the size it is drawn at, or the tree stands off its hill.
GameObject& LayoutKit::hillTree(GameObject& piece, Vec2 pieceSize, const HillTree& tree, float pictureX) {
    // A negative pictureX means the tree's own place; 0 is a real place, the picture's left edge.
    const float x = pictureX < 0 ? tree.x : pictureX;
    const float sx = pieceSize.x / 512.f, sy = pieceSize.y / 256.f;
    // Drawn with the hills, after them: on them, under the clouds and the sun.
    const int order = piece.getComponent<SpriteRenderer>()->sortingOrder;
    // Tree places are in the 512 by 256 picture, y down from the top; the piece wants units from
    // its middle, y up. On a piece 10.24 by 5.12 the scale is 0.02, so a tree at 384, 64 lands at
    // 2.56, 1.28.
    return sprite(tree.name, tree.picture, {(x - 256.f) * sx, (128.f - tree.y) * sy, 0},
                  {tree.width * sx, tree.height * sy}, order, &piece);
}

void LayoutKit::hillTrees(GameObject& piece, Vec2 pieceSize) {
    for (const HillTree& tree : kHillTrees) hillTree(piece, pieceSize, tree);
}

void LayoutKit::groundStrip() {
    // Tiles stand 3.2 apart and are drawn a little wider, so no seam shows.
    for (int i = 0; i < 6; ++i)
        sprite("GroundTile" + std::to_string(i + 1), "ground", {-8.f + 3.2f * float(i), kGroundTop - 0.9f, 0},
               kGroundTileSize, -5);
}

// Rectangles on the canvas count in this 1280 by 720 space, whatever the builder.
GameObject& LayoutKit::canvas(const std::string& name) {
    GameObject& c = engine_.createObject(name);
    auto& rt = c.addComponent<RectTransform>();
    rt.position = {0, 0};
    rt.size = {1280, 720};
    return c;
}

GameObject& LayoutKit::rect(GameObject& parent, const std::string& name, Rect r) {
    GameObject& o = engine_.createObject(name);
    o.setParent(&parent, false);
    auto& rt = o.addComponent<RectTransform>();
    rt.position = {r.x, r.y};
    rt.size = {r.width, r.height};
    return o;
}

UIImage& LayoutKit::image(GameObject& parent, const std::string& name, Rect r, const std::string& picture) {
    auto& img = rect(parent, name, r).addComponent<UIImage>();
    img.sprite = art_.ui(picture);
    return img;
}

// The button shares the image's object, so callers can reach its UIImage from there, as the page
// of facts does to colour its squares.
UIButton& LayoutKit::button(GameObject& parent, const std::string& name, Rect r, const std::string& picture) {
    UIImage& img = image(parent, name, r, picture);
    return img.gameObject().addComponent<UIButton>();
}

UIPanel& LayoutKit::modal(GameObject& panel) {
    auto& p = panel.addComponent<UIPanel>();
    p.modal = true;
    return p;
}

UIText& LayoutKit::label(GameObject& parent, const std::string& name, Rect r, const std::string& text, float size,
                         TextAlign align, bool bold, Color color) {
    auto& t = rect(parent, name, r).addComponent<UIText>();
    t.text = text;
    t.fontSize = size;
    t.align = align;
    t.bold = bold;
    t.color = color;
    return t;
}

// The rectangle is given in the same space as the button's own, then moved into the button: for a
// button at 820, 26, a caption at 830, 30 becomes 10, 4.
UIText& LayoutKit::caption(UIButton& button, const std::string& name, Rect r, const std::string& text, float size,
                           TextAlign align, bool bold, Color color) {
    const Vec2 at = button.rect().position;
    return label(button.gameObject(), name, {r.x - at.x, r.y - at.y, r.width, r.height}, text, size, align, bold, color);
}

// The ribbon is measured on a 640 by 480 card and stretched with it: a 960 by 720 card at 0, 0 has
// it at 66, 72, sized 828 by 96.
Rect LayoutKit::popupRibbon(Rect card) {
    const float sx = card.width / 640.f, sy = card.height / 480.f;
    return {card.x + 44 * sx, card.y + 48 * sy, 552 * sx, 64 * sy};
}

UIImage& LayoutKit::popup(GameObject& parent, const std::string& name, Rect r, const std::string& title,
                          float titleSize) {
    UIImage& card = image(parent, name, r, kPopupPicture);
    // The heading is a child of the card, so the ribbon is worked out from 0, 0, not from the
    // card's place on its parent.
    const Rect band = popupRibbon({0, 0, r.width, r.height});
    // Between the stars, so the words never run over them.
    const float clear = 90 * r.width / 640.f;
    label(card.gameObject(), "Heading", {clear, band.y, r.width - 2 * clear, band.height}, title, titleSize,
          TextAlign::Center, true);
    return card;
}

UISlider& LayoutKit::slider(GameObject& parent, const std::string& name, Rect r) {
    return rect(parent, name, r).addComponent<UISlider>();
}

} // namespace game
