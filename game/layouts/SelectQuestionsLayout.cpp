#include "game/layouts/ScreenLayouts.h"

#include "engine/core/Translate.h"
#include "engine/ui/UIPanel.h"
#include "game/layouts/LayoutKit.h"
#include "game/quiz/Rematch.h"
#include "game/quiz/StrategySets.h"
#include "game/screens/levelSelection.h"

#include <array>
#include <vector>

namespace game {

using namespace engine;

namespace {
// The operation of each table button, table 1 first.
using TableOperation = void (levelSelection::*)();
constexpr std::array<TableOperation, 12> kTableOperations = {
    &levelSelection::one,   &levelSelection::two,   &levelSelection::three, &levelSelection::four,
    &levelSelection::five,  &levelSelection::six,   &levelSelection::seven, &levelSelection::eight,
    &levelSelection::nine,  &levelSelection::ten,   &levelSelection::eleven, &levelSelection::twelve,
};
// The strategy sets, one button each under the card's title, and a line
// under them for the turn-arounds' request for tables.
void buildSetsPanel(LayoutKit& kit, GameObject& canvas, levelSelection& selection) {
    GameObject& card = kit.popup(canvas, "StrategySets", {340, 24, 600, 620}, tr("Pick a set"), 36).gameObject();
    UIPanel& panel = kit.modal(card);
    for (int i = 0; i < kStrategySetCount; ++i) {
        UIButton& b = kit.button(card, "Set" + std::to_string(i + 1), {80, 152.f + float(i) * 78.f, 430, 66},
                                 "selectAllButton");
        kit.label(b.gameObject(), "Caption", {20, 0, 390, 66}, tr(strategySets()[std::size_t(i)].name), 30,
                  TextAlign::Center, true, LayoutKit::kWhite);
        b.onClick.push_back([&selection, i] { selection.pickSet(i); });
        if (i == 0) panel.setFirstFocus(b);
    }
    selection.setsNote = &kit.label(card, "Note", {40, 538, 520, 34}, "", 24, TextAlign::Center, true);
    // Under the title's band, clear of its stars; Escape and B press it.
    UIButton& close = kit.button(card, "SetsCloseButton", {524, 150, 48, 48}, "closeButton");
    close.onClick.push_back([&selection] { selection.closeSets(); });
    panel.setBackButton(close);
    selection.setsPanel = &card;
    card.setActive(false);
}

} // namespace

void buildSelectQuestionsScreen(Engine& engine) {
    LayoutKit kit(engine);
    kit.camera();
    const std::vector<GameObject*> hills = kit.row("Hills", "backgroundHills", 2, -6.5f, -1.f, {13, 5}, -10);
    // One tree on each side of the block of tables, where a ridge carries
    // it: in a gap between two buttons a tree reads as one more thing to press.
    kit.hillTree(*hills[0], {13, 5}, LayoutKit::kHillTrees[0], 192);
    kit.hillTree(*hills[1], {13, 5}, LayoutKit::kHillTrees[1], 330);
    kit.groundStrip();

    GameObject& canvas = kit.canvas("Canvas");
    // Nothing steers here, so the arrows and the d-pad move a focus over the
    // buttons and Enter or A press the one in focus.
    auto& screen = canvas.addComponent<UIPanel>();
    screen.keyboardFocus = true;
    kit.label(canvas, "Heading", {240, 30, 800, 80}, tr("Choose your times tables"), 48, TextAlign::Center, true);
    auto& selection = canvas.addComponent<levelSelection>();
    selection.OffButton = kit.art().ui(levelSelection::kOffPictureName);
    selection.OnButton = kit.art().ui("selectedButton");

    UIButton& back = kit.button(canvas, "BackButton", {30, 30, 90, 90}, "backButton");
    back.shortcuts = {Key::Escape, Key::GamepadB};
    back.onClick.push_back([&selection] { selection.previousPage(); });

    // Six across, two rows: 1 to 6 above 7 to 12.
    for (int k = 1; k <= 12; ++k) {
        const int col = (k - 1) % 6, row = (k - 1) / 6;
        UIButton& b = kit.button(canvas, "Table" + std::to_string(k),
                                 {107.f + float(col) * 185.f, 145.f + float(row) * 165.f, 140, 140}, "deselectedButton");
        kit.label(b.gameObject(), "Number", {0, 10, 140, 120}, std::to_string(k), 64, TextAlign::Center, true);
        selection.numbers[std::size_t(k - 1)] = &b.gameObject();
        // The focus starts where the choosing does, not on the way back out.
        if (k == 1) screen.setFirstFocus(b);
        const TableOperation press = kTableOperations[std::size_t(k - 1)];
        b.onClick.push_back([&selection, press] { (selection.*press)(); });
    }

    UIButton& all = kit.button(canvas, "SelectAllButton", {270, 490, 336, 126}, "selectAllButton");
    selection.selectTableText = &kit.label(all.gameObject(), "selectTableText", {28, 0, 280, 126},
                                           tr("SELECT ALL TABLES"), 26, TextAlign::Center, true, LayoutKit::kWhite);
    all.onClick.push_back([&selection] { selection.selectTablesAll(); });
    UIButton& start = kit.button(canvas, "StartButton", {674, 490, 336, 126}, "startButton");
    start.shortcuts = {Key::Enter, Key::GamepadA};
    start.onClick.push_back([&selection] { selection.letsPlay(); });
    kit.label(start.gameObject(), "Caption", {28, 0, 280, 126}, tr("START"), 40, TextAlign::Center, true, LayoutKit::kWhite);

    // Beside START, on the row of what to do with the tables.
    UIButton& sets = kit.button(canvas, "SetsButton", {1030, 512, 220, 82}, "selectAllButton");
    kit.label(sets.gameObject(), "Caption", {16, 0, 188, 82}, tr("Sets"), 36, TextAlign::Center, true,
              LayoutKit::kWhite);
    sets.onClick.push_back([&selection] { selection.openSets(); });
    selection.setsButton = &sets;
    // Across from it, left of select-all: a rematch of the facts due, there
    // only when some are.
    UIButton& practise = kit.button(canvas, "PractiseButton", {30, 512, 220, 82}, "selectAllButton");
    kit.label(practise.gameObject(), "Caption", {12, 0, 196, 82}, tr("Practise my tricky ones"), 24,
              TextAlign::Center, true, LayoutKit::kWhite);
    practise.onClick.push_back([&selection] { selection.practiseTrickyOnes(); });
    selection.practiseButton = &practise.gameObject();
    practise.gameObject().setActive(Rematch::offered(engine));

    // Above the start row: the pop-up does not hold the screen, and a further
    // start press while it shows must still reach the start button.
    UIImage& popup = kit.popup(canvas, "selectATimeTable", {360, 45, 560, 420}, tr("Oops!"), 34);
    GameObject& p = popup.gameObject();
    // An unseen button with no action over the whole card: a press on the
    // card stops there instead of switching a table hidden underneath.
    kit.rect(p, "Card", {0, 0, 560, 420}).addComponent<UIButton>();
    kit.label(p, "Text", {50, 110, 460, 140}, tr("Pick at least one times table to play!"), 34, TextAlign::Center, true);
    UIButton& ok = kit.button(p, "CloseButton", {225, 270, 110, 110}, "okButton");
    ok.shortcuts = {Key::Enter, Key::Escape, Key::GamepadA};
    ok.onClick.push_back([&selection] { selection.closeAtLeastOneTable(); });
    selection.closePopupButton = &ok;
    selection.selectATimeTable = &p;
    p.setActive(false);
    // Made last: drawn over everything and, while it shows, the screen's
    // only answering panel.
    buildSetsPanel(kit, canvas, selection);
}

} // namespace game
