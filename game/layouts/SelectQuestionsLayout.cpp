#include "game/layouts/ScreenLayouts.h"

#include "game/layouts/LayoutKit.h"

namespace game {

using namespace engine;

void buildSelectQuestionsScreen(Engine& engine) {
    LayoutKit kit(engine);
    kit.camera();
    kit.row("Hills", "backgroundHills", 2, -6.5f, -1.f, {13, 5}, -10);
    kit.groundStrip();

    GameObject& canvas = kit.canvas("Canvas");
    kit.label(canvas, "Heading", {240, 30, 800, 80}, "Choose your times tables", 48, TextAlign::Center, true);
    kit.button(canvas, "BackButton", {30, 30, 90, 90}, "backButton").shortcuts = {Key::Escape, Key::GamepadB};

    // Six across, two rows: 1 to 6 above 7 to 12.
    for (int k = 1; k <= 12; ++k) {
        const int col = (k - 1) % 6, row = (k - 1) / 6;
        UIButton& b = kit.button(canvas, "Table" + std::to_string(k),
                                 {107.f + float(col) * 185.f, 145.f + float(row) * 165.f, 140, 140}, "deselectedButton");
        kit.label(b.gameObject(), "Number", {0, 10, 140, 120}, std::to_string(k), 64, TextAlign::Center, true);
    }

    UIButton& all = kit.button(canvas, "SelectAllButton", {270, 490, 336, 126}, "selectAllButton");
    kit.label(all.gameObject(), "selectTableText", {28, 0, 280, 126}, "SELECT ALL TABLES", 26, TextAlign::Center, true,
              LayoutKit::kWhite);
    UIButton& start = kit.button(canvas, "StartButton", {674, 490, 336, 126}, "startButton");
    start.shortcuts = {Key::Enter, Key::GamepadA};
    kit.label(start.gameObject(), "Caption", {28, 0, 280, 126}, "START", 40, TextAlign::Center, true, LayoutKit::kWhite);

    UIImage& popup = kit.image(canvas, "selectATimeTable", {360, 150, 560, 420}, "selectTablePopup");
    GameObject& p = popup.gameObject();
    kit.label(p, "Text", {50, 90, 460, 150}, "Pick at least one times table to play!", 34, TextAlign::Center, true);
    UIButton& ok = kit.button(p, "CloseButton", {225, 270, 110, 110}, "okButton");
    ok.shortcuts = {Key::Enter, Key::Escape, Key::GamepadA};
    p.setActive(false);
}

} // namespace game
