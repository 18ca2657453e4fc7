#include "game/layouts/ScreenLayouts.h"

#include <functional>
#include <vector>

#include "game/layouts/GameSounds.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/StatisticsRows.h"
#include "game/screens/AudioManager.h"
#include "game/screens/SaveNotice.h"
#include "game/screens/leaderBoardManager.h"
#include "game/screens/parentsArea.h"
#include "game/screens/loadNextScreen.h"
#include "game/screens/reportCardManager.h"
#include "game/screens/soundButtonController.h"
#include "game/screens/tutorialManager.h"
#include "game/layouts/AdsBuilder.h"

namespace game {

using namespace engine;

namespace {

void backdrop(LayoutKit& kit) {
    kit.camera();
    kit.row("Hills", "backgroundHills", 2, -6.5f, -1.f, {13, 5}, -10);
    kit.row("Clouds", "backgroundClouds", 2, -6.5f, 3.f, {13, 3}, -9);
    kit.sprite("Sun", "sun", {7.0f, 1.7f, 0}, {2.0f, 2.0f}, -8);
    kit.groundStrip();
}

// A panel's button that also answers the keyboard and the pad: `forward`
// keys press it, and so do Escape and B, which close or leave the topmost
// panel (the latest made of those shown).
UIButton& panelButton(UIButton& b, std::vector<Key> forward) {
    forward.push_back(Key::Escape);
    forward.push_back(Key::GamepadB);
    b.shortcuts = std::move(forward);
    return b;
}

GameObject& tutorialPage(LayoutKit& kit, GameObject& canvas, int index, const char* heading, const char* text,
                         const char* buttonText, std::function<void()> next) {
    // Pages are drawn four by three, with their pictures in the lower band;
    // the foot ends above the banner strip.
    const Rect at{236, 36, 808, 606};
    UIImage& page = kit.image(canvas, "TutorialPage" + std::to_string(index + 1), at,
                              "tutorialPage" + std::to_string(index + 1));
    GameObject& p = page.gameObject();
    UIPanel& modal = kit.modal(p);
    kit.label(p, "Heading", {58, 46, 692, 62}, heading, 40, TextAlign::Center, true);
    kit.label(p, "Text", {66, 114, 676, 116}, text, 31);
    // Between the words and the pictures, which fill the lower band.
    UIButton& b = panelButton(kit.button(p, "NextButton", {296, 238, 216, 64}, "startButton"), {Key::Enter, Key::GamepadA});
    kit.label(b.gameObject(), "Caption", {0, 0, 216, 64}, buttonText, 30, TextAlign::Center, true, LayoutKit::kWhite);
    b.onClick.push_back(std::move(next));
    modal.setFirstFocus(b);
    p.setActive(false);
    return p;
}

} // namespace

void buildTitleScreen(Engine& engine) {
    LayoutKit kit(engine);
    backdrop(kit);

    // The two objects that will survive every screen load.
    kit.object("AudioManager", {}).addComponent<AudioManager>().sounds = gameSounds(engine);
    buildAdManager(kit);

    GameObject& canvas = kit.canvas("Canvas");
    UIImage& board = kit.image(canvas, "TitleBoard", {290, 50, 700, 230}, "titleBoard");
    kit.label(board.gameObject(), "Title", {90, 40, 520, 100}, "MultiplyJump", 66, TextAlign::Center, true);
    kit.label(board.gameObject(), "Subtitle", {40, 140, 620, 50}, "Times tables 1 to 12", 30);

    UIButton& go = kit.button(canvas, "GoButton", {540, 320, 200, 200}, "goButton");
    go.shortcuts = {Key::Enter, Key::GamepadA};
    auto& next = go.gameObject().addComponent<loadNextScreen>();
    go.onClick.push_back([&next] { next.LoadNextScreen(); });
    kit.caption(go, "GoCaption", {490, 525, 300, 50}, "Play", 36);
    // Nothing steers here: the arrows and the d-pad walk a focus over the
    // buttons, starting on Play, and Enter or A press the one in focus.
    auto& screen = canvas.addComponent<UIPanel>();
    screen.keyboardFocus = true;
    screen.setFirstFocus(go);

    GameObject& sound = kit.rect(canvas, "SoundSettings", {0, 0, 1280, 720});
    auto& settings = soundSwitches(kit, sound, sound, {1040, 20, 100, 100}, {1160, 20, 100, 100});
    UIButton& quit = kit.button(sound, "QuitButton", {20, 20, 100, 100}, "quitButton");
    // No Escape here: Escape closes panels, and a stray press must not end
    // the game; the quit button itself does.
    quit.onClick.push_back([&settings] { settings.quit(); });

    // Beside the Play button, clear of every other control and of the banner
    // strip. Made before the card and the tutorial so that they cover it.
    UIImage& noticeBoard = kit.image(canvas, "SaveNotice", {20, 290, 480, 360}, "selectTablePopup");
    GameObject& n = noticeBoard.gameObject();
    kit.label(n, "Heading", {40, 36, 400, 48}, "Your saved progress", 28, TextAlign::Center, true);
    UIText& noticeText = kit.label(n, "Text", {40, 96, 400, 170}, "", 20);
    UIButton& ok = panelButton(kit.button(n, "OkButton", {190, 272, 100, 70}, "okButton"), {});
    auto& notice = canvas.addComponent<SaveNotice>();
    notice.panel = &n;
    notice.message = &noticeText;
    ok.onClick.push_back([&notice] { notice.dismiss(); });
    n.setActive(false);

    UIButton& cardButton = kit.button(canvas, "ReportCardButton", {1130, 590, 110, 110}, "reportCardButton");
    // Above the banner strip, beside its button.
    kit.caption(cardButton, "ReportCardCaption", {900, 596, 220, 56}, "Report card", 30, TextAlign::Right);

    // The card is a clipboard, drawn three wide by four high, its foot (and
    // the seal in its corner) above the banner strip.
    const Rect cardAt{400, 10, 480, 640};
    UIImage& card = kit.image(canvas, "ReportCard", cardAt, "reportCard");
    GameObject& c = card.gameObject();
    kit.modal(c);
    kit.label(c, "Heading", {80, 56, 320, 50}, "Report card", 36, TextAlign::Center, true);
    const float columns[4] = {94, 193, 287, 386};
    StatisticsTable table = statisticsRows(kit, c, 142, 28, columns, 21);
    for (int row = 0; row < StatisticsTable::kRows; ++row)
        table.timeTable[std::size_t(row)]->text = std::to_string(row + 1) + "X:";
    UIText& total = kit.label(c, "TotalQuestions", {40, 482, 400, 34}, "Total Questions: 0", 22, TextAlign::Center, true);
    UIButton& reset = kit.button(c, "ResetButton", {130, 522, 52, 52}, "resetButton");
    kit.caption(reset, "ResetCaption", {190, 522, 150, 52}, "Reset", 26, TextAlign::Left);
    UIButton& close = panelButton(kit.button(c, "CloseButton", {404, 52, 52, 52}, "closeButton"), {});
    auto& filler = c.addComponent<reportCardManager>();
    static_cast<StatisticsTable&>(filler) = table;
    filler.totalQuestionsAsked = &total;
    c.setActive(false);

    // Resetting wipes a child's whole record: the card's reset button asks first.
    const Rect askAt{440, 200, 400, 300};
    UIImage& ask = kit.image(canvas, "ResetConfirmation", askAt, "selectTablePopup");
    GameObject& a = ask.gameObject();
    kit.modal(a);
    kit.label(a, "Text", {30, 62, 340, 110}, "Start the report card again from 0?", 30, TextAlign::Center, true);
    // Keep, the safe answer, is the green one and takes Enter and A.
    UIButton& yes = kit.button(a, "ResetYesButton", {30, 190, 160, 70}, "selectAllButton");
    kit.label(yes.gameObject(), "Caption", {0, 0, 160, 70}, "Reset", 28, TextAlign::Center, true, LayoutKit::kWhite);
    UIButton& keep = panelButton(kit.button(a, "KeepButton", {210, 190, 160, 70}, "startButton"), {Key::Enter, Key::GamepadA});
    kit.label(keep.gameObject(), "Caption", {0, 0, 160, 70}, "Keep", 28, TextAlign::Center, true, LayoutKit::kWhite);
    a.setActive(false);

    auto& leaderBoard = canvas.addComponent<leaderBoardManager>();
    leaderBoard.theReportCard = &c;
    leaderBoard.resetConfirmation = &a;
    cardButton.onClick.push_back([&leaderBoard] { leaderBoard.activateReportCard(); });
    close.onClick.push_back([&leaderBoard] { leaderBoard.deActivateReportCard(); });
    reset.onClick.push_back([&leaderBoard] { leaderBoard.askReset(); });
    yes.onClick.push_back([&leaderBoard] { leaderBoard.confirmReset(); });
    keep.onClick.push_back([&leaderBoard] { leaderBoard.keepReportCard(); });

    // The parents' area: a quiet button beside Quit, behind a sum for grown-ups.
    UIButton& parentsButton = kit.button(canvas, "ParentsButton", {140, 30, 80, 80}, "parentsButton");
    auto& parents = canvas.addComponent<parentsArea>();
    parentsButton.onClick.push_back([&parents] { parents.openCheck(); });

    UIImage& checkBoard = kit.image(canvas, "ParentsCheck", {390, 70, 500, 540}, "selectTablePopup");
    GameObject& pc = checkBoard.gameObject();
    kit.modal(pc);
    kit.label(pc, "Heading", {20, 24, 400, 40}, "For grown-ups", 30, TextAlign::Center, true);
    parents.question = &kit.label(pc, "Question", {20, 70, 460, 50}, "", 36, TextAlign::Center, true);
    parents.entry = &kit.label(pc, "Entry", {150, 122, 200, 50}, "", 36, TextAlign::Center, true);
    UIButton& checkClose = panelButton(kit.button(pc, "CheckCloseButton", {430, 14, 56, 56}, "closeButton"), {});
    checkClose.onClick.push_back([&parents] { parents.closeCheck(); });
    // A telephone pad: 1 2 3 on top, delete 0 OK at the foot.
    auto padKey = [&](int row, int col, const std::string& name, const std::string& caption) -> UIButton& {
        const Rect at{85.f + float(col) * 115.f, 185.f + float(row) * 85.f, 100, 70};
        UIButton& b = kit.button(pc, name, at, "deselectedButton");
        kit.label(b.gameObject(), "Caption", {0, 0, 100, 70}, caption, 30, TextAlign::Center, true);
        return b;
    };
    // The keyboard's digits and backspace press the pad's keys.
    for (int d = 0; d <= 9; ++d) {
        UIButton& b = d == 0 ? padKey(3, 1, "PadDigit0", "0")
                             : padKey((d - 1) / 3, (d - 1) % 3, "PadDigit" + std::to_string(d), std::to_string(d));
        b.shortcuts = {digitKey(d)};
        b.onClick.push_back([&parents, d] { parents.digit(d); });
    }
    UIButton& padDelete = padKey(3, 0, "PadDelete", "Del");
    padDelete.shortcuts = {Key::Backspace};
    padDelete.onClick.push_back([&parents] { parents.erase(); });
    UIButton& padOk = padKey(3, 2, "PadOk", "OK");
    padOk.shortcuts = {Key::Enter, Key::GamepadA};
    padOk.onClick.push_back([&parents] { parents.submit(); });
    parents.check = &pc;
    pc.setActive(false);

    UIImage& settingsBoard = kit.image(canvas, "ParentsSettings", {440, 200, 400, 300}, "selectTablePopup");
    GameObject& ps = settingsBoard.gameObject();
    kit.modal(ps);
    kit.label(ps, "Heading", {30, 40, 340, 50}, "For parents", 32, TextAlign::Center, true);
    UIButton& advertsSwitch = kit.button(ps, "AdvertsSwitch", {90, 130, 220, 70}, "startButton");
    parents.advertsCaption =
        &kit.label(advertsSwitch.gameObject(), "Caption", {0, 0, 220, 70}, "", 28, TextAlign::Center, true, LayoutKit::kWhite);
    advertsSwitch.onClick.push_back([&parents] { parents.toggleAdverts(); });
    UIButton& settingsClose = panelButton(kit.button(ps, "ParentsCloseButton", {330, 14, 56, 56}, "closeButton"), {});
    settingsClose.onClick.push_back([&parents] { parents.closeSettings(); });
    parents.settings = &ps;
    ps.setActive(false);

    auto& tutorial = canvas.addComponent<tutorialManager>();
    tutorial.tutorialScreens[0] = &tutorialPage(kit, canvas, 0, "Butt the right answer!",
                                                "Run under the box with the right answer. Jump and butt it!",
                                                "Next", [&tutorial] { tutorial.answersButton(); });
    tutorial.tutorialScreens[1] = &tutorialPage(kit, canvas, 1, "Coins and bombs",
                                                "A right answer gives you a gold coin. 10 coins buy a bomb.",
                                                "Next", [&tutorial] { tutorial.coinsBombButton(); });
    tutorial.tutorialScreens[2] = &tutorialPage(kit, canvas, 2, "Watch out for zombies!",
                                                "A wrong answer lets a zombie out. A bomb stops it!",
                                                "Let's go!", [&tutorial] { tutorial.closeTutorial(); });
}

} // namespace game
