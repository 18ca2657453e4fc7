#include "game/layouts/ScreenLayouts.h"

#include "game/layouts/GameSounds.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/StatisticsRows.h"
#include "game/screens/AudioManager.h"
#include "game/screens/SaveNotice.h"
#include "game/screens/loadNextScreen.h"
#include "game/screens/soundButtonController.h"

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

void tutorialPage(LayoutKit& kit, GameObject& canvas, int index, const char* heading, const char* text,
                  const char* buttonText) {
    // Pages are drawn four by three, with their pictures in the lower band.
    UIImage& page = kit.image(canvas, "TutorialPage" + std::to_string(index + 1), {220, 45, 840, 630},
                              "tutorialPage" + std::to_string(index + 1));
    GameObject& p = page.gameObject();
    kit.label(p, "Heading", {60, 50, 720, 64}, heading, 42, TextAlign::Center, true);
    kit.label(p, "Text", {70, 130, 700, 190}, text, 30);
    UIButton& b = kit.button(p, "NextButton", {300, 548, 240, 90}, "startButton");
    b.shortcuts = {Key::Enter, Key::GamepadA};
    kit.label(b.gameObject(), "Caption", {0, 0, 240, 90}, buttonText, 30, TextAlign::Center, true, LayoutKit::kWhite);
    p.setActive(false);
}

} // namespace

void buildTitleScreen(Engine& engine) {
    LayoutKit kit(engine);
    backdrop(kit);

    // The two objects that will survive every screen load.
    kit.object("AudioManager", {}).addComponent<AudioManager>().sounds = gameSounds(engine);
    kit.object("AdManager", {});

    GameObject& canvas = kit.canvas("Canvas");
    UIImage& board = kit.image(canvas, "TitleBoard", {290, 50, 700, 230}, "titleBoard");
    kit.label(board.gameObject(), "Title", {90, 40, 520, 100}, "MultiplyJump", 66, TextAlign::Center, true);
    kit.label(board.gameObject(), "Subtitle", {40, 140, 620, 50}, "Times tables 1 to 12", 30);

    UIButton& go = kit.button(canvas, "GoButton", {540, 320, 200, 200}, "goButton");
    go.shortcuts = {Key::Enter, Key::GamepadA};
    auto& next = go.gameObject().addComponent<loadNextScreen>();
    go.onClick.push_back([&next] { next.LoadNextScreen(); });
    kit.label(canvas, "GoCaption", {490, 525, 300, 50}, "Play", 36, TextAlign::Center, true);

    GameObject& sound = kit.rect(canvas, "SoundSettings", {0, 0, 1280, 720});
    UIButton& music = kit.button(sound, "MusicToggle", {1040, 20, 100, 100}, "musicOn");
    UIButton& effects = kit.button(sound, "EffectsToggle", {1160, 20, 100, 100}, "effectsOn");
    UIButton& quit = kit.button(sound, "QuitButton", {20, 20, 100, 100}, "quitButton");
    auto& settings = sound.addComponent<soundButtonController>();
    settings.musicButtonOn = kit.art().ui("musicOn");
    settings.musicButtonOff = kit.art().ui("musicOff");
    settings.effectsButtonOn = kit.art().ui("effectsOn");
    settings.effectsButtonOff = kit.art().ui("effectsOff");
    settings.musicToggle = &music.gameObject();
    settings.effectsToggle = &effects.gameObject();
    music.onClick.push_back([&settings] { settings.MusicTurn(); });
    effects.onClick.push_back([&settings] { settings.FxTurn(); });
    quit.onClick.push_back([&settings] { settings.quit(); });

    kit.button(canvas, "ReportCardButton", {1130, 590, 110, 110}, "reportCardButton");
    kit.label(canvas, "ReportCardCaption", {900, 615, 220, 60}, "Report card", 30, TextAlign::Right, true);

    // The card is a clipboard, drawn three wide by four high.
    UIImage& card = kit.image(canvas, "ReportCard", {385, 20, 510, 680}, "reportCard");
    GameObject& c = card.gameObject();
    kit.label(c, "Heading", {60, 78, 390, 56}, "Report card", 40, TextAlign::Center, true);
    const float columns[4] = {100, 205, 305, 410};
    StatisticsTable table = statisticsRows(kit, c, 180, 31, columns, 22);
    for (int row = 0; row < StatisticsTable::kRows; ++row)
        table.timeTable[std::size_t(row)]->text = std::to_string(row + 1) + "X:";
    kit.label(c, "TotalQuestions", {40, 558, 430, 36}, "Total Questions: 0", 24, TextAlign::Center, true);
    kit.button(c, "ResetButton", {150, 600, 64, 64}, "resetButton");
    kit.label(c, "ResetCaption", {222, 600, 150, 64}, "Reset", 26, TextAlign::Left, true);
    kit.button(c, "CloseButton", {430, 60, 56, 56}, "closeButton").shortcuts = {Key::Escape};
    c.setActive(false);

    // Beside the Play button, clear of every other control and of the banner strip.
    UIImage& noticeBoard = kit.image(canvas, "SaveNotice", {20, 290, 480, 360}, "selectTablePopup");
    GameObject& n = noticeBoard.gameObject();
    kit.label(n, "Heading", {40, 36, 400, 48}, "Your saved progress", 28, TextAlign::Center, true);
    UIText& noticeText = kit.label(n, "Text", {40, 96, 400, 170}, "", 20);
    UIButton& ok = kit.button(n, "OkButton", {190, 272, 100, 70}, "okButton");
    auto& notice = canvas.addComponent<SaveNotice>();
    notice.panel = &n;
    notice.message = &noticeText;
    ok.onClick.push_back([&notice] { notice.dismiss(); });
    n.setActive(false);

    tutorialPage(kit, canvas, 0, "Butt the right answer!",
                 "Run under the box that shows the answer and jump to butt it from below.", "Next");
    tutorialPage(kit, canvas, 1, "Coins and bombs",
                 "Every right answer gives you a gold coin. Ten coins buy a bomb.", "Next");
    tutorialPage(kit, canvas, 2, "Watch out for zombies!",
                 "A wrong box lets a zombie out. Run away or blow it up with a bomb.", "Let's go!");
}

} // namespace game
