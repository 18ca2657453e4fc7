#include "game/layouts/ScreenLayouts.h"

#include <functional>
#include <vector>

#include "engine/core/Translate.h"
#include "game/layouts/GameSounds.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/TitlePanels.h"
#include "game/shared/AudioManager.h"
#include "game/screens/SaveNotice.h"
#include "game/screens/loadNextScreen.h"
#include "game/screens/soundButtonController.h"
#include "game/screens/tutorialManager.h"
#include "game/layouts/AdsBuilder.h"

namespace game {

using namespace engine;

namespace {

void backdrop(LayoutKit& kit) {
    kit.camera();
    for (GameObject* hills : kit.row("Hills", "backgroundHills", 2, -6.5f, -1.f, {13, 5}, -10))
        kit.hillTrees(*hills, {13, 5});
    kit.row("Clouds", "backgroundClouds", 2, -6.5f, 3.f, {13, 3}, -9);
    kit.sprite("Sun", "sun", {7.0f, 1.7f, 0}, {2.0f, 2.0f}, -8);
    kit.groundStrip();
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

UIButton& panelButton(UIButton& b, std::vector<Key> forward) {
    forward.push_back(Key::Escape);
    forward.push_back(Key::GamepadB);
    b.shortcuts = std::move(forward);
    return b;
}

void buildTitleScreen(Engine& engine) {
    LayoutKit kit(engine);
    backdrop(kit);

    // The two objects that will survive every screen load.
    kit.object("AudioManager", {}).addComponent<AudioManager>().sounds = gameSounds(engine);
    buildAdManager(kit);

    GameObject& canvas = kit.canvas("Canvas");
    UIImage& board = kit.image(canvas, "TitleBoard", {290, 50, 700, 230}, "titleBoard");
    // The lettering stands between the star and the coin with air on both
    // sides; the picture's paper runs from x 32 to 668.
    kit.label(board.gameObject(), "Title", {104, 40, 492, 100}, tr("MultiplyJump"), 60, TextAlign::Center, true);
    kit.image(board.gameObject(), "TitleStar", {38, 80, 58, 60}, "star");
    kit.image(board.gameObject(), "TitleCoin", {606, 82, 58, 62}, "goldCoin");
    kit.label(board.gameObject(), "Subtitle", {40, 140, 620, 50}, tr("Times tables 1 to 12"), 30);

    UIButton& go = kit.button(canvas, "GoButton", {540, 320, 200, 200}, "goButton");
    go.shortcuts = {Key::Enter, Key::GamepadA};
    auto& next = go.gameObject().addComponent<loadNextScreen>();
    go.onClick.push_back([&next] { next.LoadNextScreen(); });
    kit.caption(go, "GoCaption", {490, 525, 300, 50}, tr("Play"), 36);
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
    kit.label(n, "Heading", {40, 36, 400, 48}, tr("Your saved progress"), 28, TextAlign::Center, true);
    UIText& noticeText = kit.label(n, "Text", {40, 96, 400, 170}, "", 20);
    UIButton& ok = panelButton(kit.button(n, "OkButton", {190, 272, 100, 70}, "okButton"), {});
    auto& notice = canvas.addComponent<SaveNotice>();
    notice.panel = &n;
    notice.message = &noticeText;
    ok.onClick.push_back([&notice] { notice.dismiss(); });
    n.setActive(false);

    buildReportCard(kit, canvas);
    buildParentsArea(kit, canvas);
    buildFactsPage(kit, canvas);

    auto& tutorial = canvas.addComponent<tutorialManager>();
    tutorial.tutorialScreens[0] = &tutorialPage(kit, canvas, 0, tr("Butt the right answer!"),
                                                tr("Run under the box with the right answer. Jump and butt it!"),
                                                tr("Next"), [&tutorial] { tutorial.answersButton(); });
    tutorial.tutorialScreens[1] = &tutorialPage(kit, canvas, 1, tr("Coins and bombs"),
                                                tr("A right answer gives you a gold coin. 10 coins buy a bomb."),
                                                tr("Next"), [&tutorial] { tutorial.coinsBombButton(); });
    tutorial.tutorialScreens[2] = &tutorialPage(kit, canvas, 2, tr("Watch out for zombies!"),
                                                tr("A wrong answer lets a zombie out. A bomb stops it!"),
                                                tr("Let's go!"), [&tutorial] { tutorial.closeTutorial(); });
}

} // namespace game
