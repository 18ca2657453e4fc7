#pragma once

#include "engine/core/Engine.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UISlider.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "game/art/Art.h"

#include <string>
#include <vector>

namespace game {

// Small helpers that the three screens' layouts are written with. UI
// rectangles are in the 1280 x 720 reference layout, relative to the parent.
class LayoutKit {
public:
    explicit LayoutKit(engine::Engine& engine);

    engine::Engine& engine() const { return engine_; }
    Art& art() const { return art_; }

    static constexpr engine::Color kInk{0.11f, 0.12f, 0.28f, 1.f};
    static constexpr engine::Color kWhite{1.f, 1.f, 1.f, 1.f};

    // --- world
    engine::GameObject& camera();
    engine::GameObject& object(const std::string& name, engine::Vec3 position, engine::GameObject* parent = nullptr);
    // An object with a sprite of `size` world units.
    engine::GameObject& sprite(const std::string& name, const std::string& picture, engine::Vec3 position,
                               engine::Vec2 size, int order = 0, engine::GameObject* parent = nullptr);
    // `count` pieces of a tiling picture side by side, the first centred on
    // firstX, named `name` followed by 1, 2, ...
    std::vector<engine::GameObject*> row(const std::string& name, const std::string& picture, int count, float firstX,
                                         float y, engine::Vec2 size, int order);

    // A tree that stands on the hills: its picture and its place in the
    // hills picture's 512 x 256 pixels (centre and size), where the tree's
    // own picture is drawn to fit.
    struct HillTree {
        const char* name;
        const char* picture;
        float x, y, width, height;
    };
    // The round tree on the near ridge and the two small ones on the far one.
    static constexpr HillTree kHillTrees[3] = {
        {"Tree", "tree", 110, 117, 44, 62},
        {"SmallTree1", "smallTree", 200, 82, 24, 32},
        {"SmallTree2", "smallTree", 300, 90.25f, 22, 29.5f},
    };
    // Stands `tree` on a hills piece drawn `pieceSize` wide and high, at x
    // `pictureX` of the hills picture (the tree's own place when negative);
    // it moves with the piece.
    engine::GameObject& hillTree(engine::GameObject& piece, engine::Vec2 pieceSize, const HillTree& tree,
                                 float pictureX = -1);
    // Every tree in its own place.
    void hillTrees(engine::GameObject& piece, engine::Vec2 pieceSize);
    // The grass and earth under the play field, its top on the ground line.
    void groundStrip();

    // --- UI
    engine::GameObject& canvas(const std::string& name);
    engine::GameObject& rect(engine::GameObject& parent, const std::string& name, engine::Rect r);
    engine::UIImage& image(engine::GameObject& parent, const std::string& name, engine::Rect r,
                           const std::string& picture);
    engine::UIButton& button(engine::GameObject& parent, const std::string& name, engine::Rect r,
                             const std::string& picture);
    engine::UIText& label(engine::GameObject& parent, const std::string& name, engine::Rect r, const std::string& text,
                          float size, engine::TextAlign align = engine::TextAlign::Center, bool bold = false,
                          engine::Color color = kInk);
    // A button's caption beside or under it, `r` given like the button's own
    // rectangle. It is made part of the button, so a press on the word
    // presses the button as a press on its picture does.
    engine::UIText& caption(engine::UIButton& button, const std::string& name, engine::Rect r, const std::string& text,
                            float size, engine::TextAlign align = engine::TextAlign::Center, bool bold = true,
                            engine::Color color = kInk);
    engine::UISlider& slider(engine::GameObject& parent, const std::string& name, engine::Rect r);
    // Makes `panel` modal: while it shows it takes every press and key, and
    // only its own buttons answer (Escape and B reach the ones that list them).
    engine::UIPanel& modal(engine::GameObject& panel);

    // A pop-up card: the card's picture with `title` in the band across its
    // top (the label "Heading"); what else it holds goes under the band.
    engine::UIImage& popup(engine::GameObject& parent, const std::string& name, engine::Rect r,
                           const std::string& title, float titleSize);
    static constexpr const char* kPopupPicture = "selectTablePopup";
    // Where that band lies on a card drawn over `card`: the picture is 640 x
    // 480 with the band at 44, 48, 552 x 64, and its stars end 90 in from
    // either side.
    static engine::Rect popupRibbon(engine::Rect card);

    // The strip kept free for the advertising banner: 640 x 64 at the bottom
    // centre of the reference layout. No control may reach into it.
    static constexpr engine::Rect kBannerStrip{320, 656, 640, 64};

private:
    engine::Engine& engine_;
    Art& art_;
};

} // namespace game
