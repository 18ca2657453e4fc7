#include "game/layouts/TitlePanels.h"

#include "engine/core/Translate.h"
#include "game/screens/parentsArea.h"

namespace game {

using namespace engine;

namespace {

// The sum a grown-up answers on a telephone pad: 1 2 3 on top, delete 0 OK
// at the foot. Its close button sits under the title band, clear of its stars.
GameObject& sumCheck(LayoutKit& kit, GameObject& canvas, parentsArea& parents) {
    GameObject& pc = kit.popup(canvas, "ParentsCheck", {390, 40, 500, 600}, tr("For grown-ups"), 30).gameObject();
    UIPanel& checkPanel = kit.modal(pc);
    parents.question = &kit.label(pc, "Question", {60, 150, 360, 50}, "", 36, TextAlign::Center, true);
    parents.entry = &kit.label(pc, "Entry", {150, 202, 200, 46}, "", 36, TextAlign::Center, true);
    UIButton& close = panelButton(kit.button(pc, "CheckCloseButton", {426, 150, 48, 48}, "closeButton"), {});
    close.onClick.push_back([&parents] { parents.closeCheck(); });
    auto padKey = [&](int row, int col, const std::string& name, const std::string& caption) -> UIButton& {
        const Rect at{85.f + float(col) * 115.f, 258.f + float(row) * 76.f, 100, 64};
        UIButton& b = kit.button(pc, name, at, "deselectedButton");
        kit.label(b.gameObject(), "Caption", {0, 0, 100, 64}, caption, 30, TextAlign::Center, true);
        return b;
    };
    // The keyboard's digits and backspace press the pad's keys; the arrows
    // start on the 1.
    UIButton* first = nullptr;
    for (int d = 0; d <= 9; ++d) {
        UIButton& b = d == 0 ? padKey(3, 1, "PadDigit0", "0")
                             : padKey((d - 1) / 3, (d - 1) % 3, "PadDigit" + std::to_string(d), std::to_string(d));
        b.shortcuts = {digitKey(d)};
        b.onClick.push_back([&parents, d] { parents.digit(d); });
        if (d == 1) first = &b;
    }
    // TRANSLATORS: the key that rubs out the last digit typed; the key is small.
    UIButton& padDelete = padKey(3, 0, "PadDelete", tr("Del"));
    padDelete.shortcuts = {Key::Backspace};
    padDelete.onClick.push_back([&parents] { parents.erase(); });
    UIButton& padOk = padKey(3, 2, "PadOk", tr("OK"));
    padOk.shortcuts = {Key::Enter, Key::GamepadA};
    padOk.onClick.push_back([&parents] { parents.submit(); });
    checkPanel.setFirstFocus(*first);
    return pc;
}

// A switch that shows the state, with the state in words beside it, on the
// panel's row `row`.
UIButton& settingRow(LayoutKit& kit, GameObject& panel, int row, const std::string& name, const std::string& picture,
                     UIText*& caption) {
    const float y = 152.f + float(row) * 60.f;
    UIButton& b = kit.button(panel, name, {404, y, 110, 56}, picture);
    caption = &kit.caption(b, "Caption", {52, y, 348, 56}, "", 23, TextAlign::Left);
    return b;
}

GameObject& settingsPanel(LayoutKit& kit, GameObject& canvas, parentsArea& parents) {
    GameObject& ps = kit.popup(canvas, "ParentsSettings", {340, 30, 600, 620}, tr("For parents"), 28).gameObject();
    UIPanel& settingsModal = kit.modal(ps);
    parents.switchOn = kit.art().ui("switchOn");
    parents.switchOff = kit.art().ui("switchOff");
    UIButton& advertsSwitch = settingRow(kit, ps, 0, "AdvertsSwitch", "switchOn", parents.advertsCaption);
    parents.advertsSwitch = advertsSwitch.gameObject().getComponent<UIImage>();
    advertsSwitch.onClick.push_back([&parents] { parents.toggleAdverts(); });
    settingsModal.setFirstFocus(advertsSwitch);
    UIButton& repeats = settingRow(kit, ps, 1, "RepeatsSwitch", "switchOff", parents.repeatsCaption);
    parents.repeatsSwitch = repeats.gameObject().getComponent<UIImage>();
    repeats.onClick.push_back([&parents] { parents.toggleNoRepeats(); });
    UIButton& calm = settingRow(kit, ps, 2, "CalmSwitch", "switchOff", parents.calmCaption);
    parents.calmSwitch = calm.gameObject().getComponent<UIImage>();
    calm.onClick.push_back([&parents] { parents.toggleCalmPlay(); });
    UIButton& length = settingRow(kit, ps, 3, "LengthButton", "deselectedButton", parents.lengthCaption);
    // TRANSLATORS: the button that moves the game length on to its next choice; the button is small.
    kit.label(length.gameObject(), "Label", {0, 0, 110, 56}, tr("Change"), 20, TextAlign::Center, true);
    length.onClick.push_back([&parents] { parents.nextGameLength(); });
    UIButton& report = kit.button(ps, "SaveReportButton", {140, 400, 320, 64}, "selectAllButton");
    // TRANSLATORS: saves the child's record as a spreadsheet file and a picture in the Documents folder.
    kit.label(report.gameObject(), "Caption", {0, 0, 320, 64}, tr("Save a report"), 28, TextAlign::Center, true,
              LayoutKit::kWhite);
    report.onClick.push_back([&parents] { parents.saveReport(); });
    parents.reportLine = &kit.label(ps, "ReportLine", {30, 470, 540, 100}, "", 20, TextAlign::Center);
    // Under the title band's end, beside the switches, clear of its stars.
    UIButton& close = panelButton(kit.button(ps, "ParentsCloseButton", {522, 152, 48, 48}, "closeButton"), {});
    close.onClick.push_back([&parents] { parents.closeSettings(); });
    return ps;
}

} // namespace

void buildParentsArea(LayoutKit& kit, GameObject& canvas) {
    // A quiet button beside Quit, behind a sum for grown-ups.
    UIButton& parentsButton = kit.button(canvas, "ParentsButton", {140, 30, 80, 80}, "parentsButton");
    auto& parents = canvas.addComponent<parentsArea>();
    parentsButton.onClick.push_back([&parents] { parents.openCheck(); });
    parents.check = &sumCheck(kit, canvas, parents);
    parents.check->setActive(false);
    parents.settings = &settingsPanel(kit, canvas, parents);
    parents.settings->setActive(false);
}

} // namespace game
