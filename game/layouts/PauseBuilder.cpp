#include "game/layouts/GameActors.h"
#include "game/layouts/GameSounds.h"

#include "engine/core/Translate.h"
#include "game/quiz/GameManager.h"
#include "game/screens/PauseManager.h"
#include "game/screens/soundButtonController.h"

namespace game {

using namespace engine;

namespace {

// The card in the middle of the 1280 x 720 layout, as wide as the table
// selection's pop-up and tall enough for a row under the switches, over a
// shade that dims the stopped field. Its foot stays above the banner strip.
constexpr Rect kCard{360, 116, 560, 524};

} // namespace

void buildPause(LayoutKit& kit, GameObject& canvas, GameManager& game) {
    // Beside the coin plate, in the sky: nothing flies that high, and the
    // results panel leaves it uncovered.
    UIButton& button = kit.button(canvas, "PauseButton", {256, 15, 76, 76}, "pauseButton");
    // P, or Start on a pad, as in most desktop games; and Escape and B, so
    // one stray press pauses instead of losing the game. Made after the back
    // button and the results panel, so these keys are the pause button's
    // while it shows. The PauseManager, made after the game controller,
    // hides it in the very frame the results panel shows, and from then on
    // Escape and B are the back button's and the panel's again.
    button.shortcuts = {Key::P, Key::GamepadStart, Key::Escape, Key::GamepadB};

    GameObject& p = kit.rect(canvas, "PausePanel", {0, 0, 1280, 720});
    UIPanel& modal = kit.modal(p);
    kit.image(p, "Shade", {0, 0, 1280, 720}, "pauseShade");
    GameObject& card = kit.image(p, "Card", kCard, "selectTablePopup").gameObject();
    kit.label(card, "Heading", {80, 59, 400, 56}, tr("Paused"), 40, TextAlign::Center, true);
    UIButton& resume = kit.button(card, "ResumeButton", {210, 130, 140, 140}, "goButton");
    // Enter and A go on unless the arrows moved the focus to another button.
    resume.shortcuts = {Key::P, Key::GamepadStart, Key::Enter, Key::GamepadA};
    kit.caption(resume, "ResumeCaption", {155, 270, 250, 40}, tr("Resume"), 30);
    modal.setBackButton(resume);
    modal.setFirstFocus(resume);

    auto& settings = soundSwitches(kit, p, card, {170, 312, 84, 84}, {306, 312, 84, 84});
    settings.startsMusic = false;

    // Since Escape and B pause, this is the keyboard's and the pad's way out
    // of a game: under the switches, two arrows down from Resume, and with no
    // key of its own, so no stray press leaves.
    UIButton& leave = kit.button(card, "LeaveGameButton", {135, 408, 290, 64}, "selectAllButton");
    kit.label(leave.gameObject(), "Caption", {0, 0, 290, 64}, tr("Leave game"), 28, TextAlign::Center, true,
              LayoutKit::kWhite);
    // As the back button: the screen load still happens in a paused frame and ends the pause.
    leave.onClick.push_back([&game] { game.previousPage(); });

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
