/*
 * Starts a real screen in an engine of its own, brings a caption and its button into view, taps
 * the middle of the caption and counts the button's clicks. Each case names a screen, a caption
 * and a button, and the same test body runs for all of them. The tap goes through the input queue,
 * so it takes the route of a player's press instead of calling the button's handlers directly.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/Named.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

using testsupport::named;

struct Captioned {
    const char* screen;
    const char* caption;
    const char* button;
};

} // namespace

// A child reads the word and presses it: a tap on a button's caption, away
// from its picture, presses that button, with the caption's panel shown as
// the player would meet it.
class CaptionedButtons : public ::testing::TestWithParam<Captioned> {};

TEST_P(CaptionedButtons, ATapOnTheWordPressesTheButton) {
    const Captioned& c = GetParam();
    Engine engine;
    // Set before the screen starts, or the tutorial's first page would lie over the title's
    // buttons.
    engine.prefs().setInt(game::StoredKeys::kTutorial, 1);
    game::registerScreens(engine);
    engine.startScreen(*engine.screenPosition(c.screen));
    engine.runFrame();
    GameObject* caption = named(engine, c.caption);
    GameObject* button = named(engine, c.button);
    ASSERT_NE(caption, nullptr) << c.caption;
    ASSERT_NE(button, nullptr) << c.button;
    // A panel such as the game-over screen starts hidden, and an object shows just when its
    // parents are active too, so the whole chain up to the root is switched on.
    for (GameObject* o = caption; o; o = o->parent()) o->setActive(true);
    for (GameObject* o = button; o; o = o->parent()) o->setActive(true);
    engine.runFrame();

    const Rect word = caption->getComponent<RectTransform>()->screenRect();
    const Rect picture = button->getComponent<RectTransform>()->screenRect();
    const Vec2 at{word.x + word.width / 2, word.y + word.height / 2};
    ASSERT_FALSE(picture.contains(at)) << "the word lies beside the picture, so the tap tells the two apart";
    int clicks = 0;
    // Added beside the handlers already on the button, not in place of them.
    button->getComponent<UIButton>()->onClick.push_back([&clicks] { ++clicks; });
    // Press and release wait in the queue together, and the one frame below must turn them into
    // exactly one click.
    engine.input().pushPointer({PointerEvent::Kind::Down, 0, at});
    engine.input().pushPointer({PointerEvent::Kind::Up, 0, at});
    engine.runFrame();
    EXPECT_EQ(clicks, 1) << "a tap on \"" << c.caption << "\" at " << at.x << "," << at.y;
}

INSTANTIATE_TEST_SUITE_P(Game, CaptionedButtons,
                         ::testing::Values(Captioned{"0) Title", "GoCaption", "GoButton"},
                                           Captioned{"0) Title", "ReportCardCaption", "ReportCardButton"},
                                           Captioned{"0) Title", "ResetCaption", "ResetButton"},
                                           Captioned{"2) Scene1", "ReplayCaption", "ReplayButton"},
                                           Captioned{"2) Scene1", "ChooseTablesCaption", "ChooseTablesButton"},
                                           Captioned{"2) Scene1", "ResumeCaption", "ResumeButton"}),
                         [](const auto& info) { return std::string(info.param.caption); });
