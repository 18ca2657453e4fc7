#include "game/layouts/ScreenLayouts.h"

#include "game/layouts/GameSounds.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/layouts/StatisticsRows.h"
#include "game/screens/AudioManager.h"
#include "game/screens/loadNextScreen.h"
#include "game/screens/soundButtonController.h"

namespace game {

using namespace engine;

namespace {

void backdrop(LayoutKit& kit) {
    kit.camera();
    for (int i = 0; i < 2; ++i) {
        kit.sprite("Hills" + std::to_string(i + 1), "backgroundHills", {-6.5f + 13.f * float(i), -1.f, 0}, {13, 5}, -10);
        kit.sprite("Clouds" + std::to_string(i + 1), "backgroundClouds", {-6.5f + 13.f * float(i), 3.f, 0}, {13, 3}, -9);
    }
    kit.sprite("Sun", "sun", {7.0f, 1.7f, 0}, {2.0f, 2.0f}, -8);
    for (int i = 0; i < 6; ++i)
        kit.sprite("GroundTile" + std::to_string(i + 1), "ground", {-8.f + 3.2f * float(i), -4.1f, 0}, kGroundTileSize, -5);
}

void tutorialPage(LayoutKit& kit, GameObject& canvas, int index, const char* heading, const char* text,
                  const char* buttonText) {
    UIImage& page = kit.image(canvas, "TutorialPage" + std::to_string(index + 1), {190, 60, 900, 600},
                              "tutorialPage" + std::to_string(index + 1));
    GameObject& p = page.gameObject();
    kit.label(p, "Heading", {60, 40, 780, 70}, heading, 44, TextAlign::Center, true);
    kit.label(p, "Text", {80, 330, 740, 140}, text, 28);
    UIButton& b = kit.button(p, "NextButton", {330, 490, 240, 80}, "startButton");
    b.shortcuts = {Key::Enter, Key::GamepadA};
    kit.label(b.gameObject(), "Caption", {0, 0, 240, 80}, buttonText, 30, TextAlign::Center, true, LayoutKit::kWhite);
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
    quit.shortcuts = {Key::Escape};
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

    UIImage& card = kit.image(canvas, "ReportCard", {240, 30, 800, 660}, "reportCard");
    GameObject& c = card.gameObject();
    kit.label(c, "Heading", {150, 30, 500, 60}, "Report card", 44, TextAlign::Center, true);
    const float columns[4] = {175, 325, 475, 625};
    statisticsRows(kit, c, 150, 32, columns, 24);
    kit.label(c, "TotalQuestions", {100, 540, 600, 40}, "Total Questions: 0", 26, TextAlign::Center, true);
    UIButton& reset = kit.button(c, "ResetButton", {290, 585, 220, 64}, "resetButton");
    kit.label(reset.gameObject(), "Caption", {0, 0, 220, 64}, "Reset", 28, TextAlign::Center, true, LayoutKit::kWhite);
    kit.button(c, "CloseButton", {715, 20, 64, 64}, "closeButton").shortcuts = {Key::Escape};
    c.setActive(false);

    tutorialPage(kit, canvas, 0, "Butt the right answer!",
                 "Run under the box that shows the answer and jump to butt it from below.", "Next");
    tutorialPage(kit, canvas, 1, "Coins and bombs",
                 "Every right answer gives you a gold coin. Ten coins buy a bomb.", "Next");
    tutorialPage(kit, canvas, 2, "Watch out for zombies!",
                 "A wrong box lets a zombie out. Run away or blow it up with a bomb.", "Let's go!");
}

} // namespace game
