#include "game/layouts/GameActors.h"
#include "game/layouts/GameSounds.h"

#include "game/quiz/GameManager.h"
#include "game/screens/PauseManager.h"
#include "game/screens/soundButtonController.h"

namespace game {

using namespace engine;

namespace {

// The card in the middle of the 1280 x 720 layout, at the size of the table
// selection's pop-up, over a shade that dims the stopped field.
constexpr Rect kCard{360, 140, 560, 420};

} // namespace

void buildPause(LayoutKit& kit, GameObject& canvas, GameManager& game) {
    // Beside the coin plate, in the sky: nothing flies that high, and the
    // results panel leaves it uncovered.
    UIButton& button = kit.button(canvas, "PauseButton", {256, 15, 76, 76}, "pauseButton");
    // P, or Start on a pad, as in most desktop games.
    button.shortcuts = {Key::P, Key::GamepadStart};

    GameObject& p = kit.rect(canvas, "PausePanel", {0, 0, 1280, 720});
    UIPanel& modal = kit.modal(p);
    kit.image(p, "Shade", {0, 0, 1280, 720}, "pauseShade");
    GameObject& card = kit.image(p, "Card", kCard, "selectTablePopup").gameObject();
    kit.label(card, "Heading", {80, 42, 400, 56}, "Paused", 40, TextAlign::Center, true);
    UIButton& resume = kit.button(card, "ResumeButton", {205, 112, 150, 150}, "goButton");
    // Enter and A go on unless the arrows moved the focus to a toggle.
    resume.shortcuts = {Key::P, Key::GamepadStart, Key::Enter, Key::GamepadA};
    kit.label(card, "ResumeCaption", {155, 262, 250, 40}, "Resume", 30, TextAlign::Center, true);
    modal.setBackButton(resume);
    modal.setFirstFocus(resume);

    auto& settings = soundSwitches(kit, p, card, {170, 306, 84, 84}, {306, 306, 84, 84});
    settings.startsMusic = false;

    auto& pauses = kit.object("PauseManager", {}).addComponent<PauseManager>();
    pauses.panel = &p;
    pauses.pauseButton = &button.gameObject();
    pauses.game = &game;
    pauses.soundSettings = &settings;
    button.onClick.push_back([&pauses] { pauses.pause(); });
    resume.onClick.push_back([&pauses] { pauses.resume(); });
    p.setActive(false);
}

} // namespace game
