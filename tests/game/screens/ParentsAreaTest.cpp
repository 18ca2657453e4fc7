#include "game/screens/parentsArea.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include "engine/render/UIImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using game::StoredKeys;
using testsupport::Title;

namespace {

// The title screen of a player who has seen the tutorial, so nothing else
// pops up over the parents' area.
struct Parents : Title {
    Parents() : Title([](engine::MemoryPrefs& p) { p.setInt(StoredKeys::kTutorial, 1); }) {}
    game::parentsArea& area() { return *engine.findComponent<game::parentsArea>(); }
    // Types `number` on the on-screen pad and presses OK.
    void answer(int number) {
        for (char c : std::to_string(number)) tap(std::string("PadDigit") + c);
        tap("PadOk");
    }
};

} // namespace

TEST(ParentsArea, AWrongAnswerAsksANewSumAndARightOneOpensTheSettings) {
    Parents t;
    t.tap("ParentsButton");
    ASSERT_TRUE(t.isShown("ParentsCheck"));
    const int right = t.area().answer();
    // The sum on show is the one the check wants.
    int a = 0, b = 0;
    ASSERT_EQ(std::sscanf(t.text("Question").c_str(), "%d + %d = ?", &a, &b), 2);
    EXPECT_EQ(a + b, right);
    t.answer(right + 1);
    EXPECT_FALSE(t.isShown("ParentsSettings"));
    EXPECT_TRUE(t.isShown("ParentsCheck"));
    EXPECT_EQ(t.text("Entry"), "");
    // A fresh sum; the typed digits went with the old one.
    t.tap("PadDigit1");
    t.tap("PadDelete");
    EXPECT_EQ(t.text("Entry"), "");
    const int next = t.area().answer();
    EXPECT_GT(next, 21);
    EXPECT_LT(next, 179);
    t.answer(next);
    EXPECT_FALSE(t.isShown("ParentsCheck"));
    EXPECT_TRUE(t.isShown("ParentsSettings"));
    EXPECT_EQ(t.stored().count(StoredKeys::kAdsOff), 0u);
}

// The switch shows the state, and its label beside it says it in words: a
// parent reads "Adverts: on" and sees the switch turned on, rather than a
// button whose caption could be the state or the thing it will do.
TEST(ParentsArea, TheSwitchStoresAdsOffBothWaysAndShowsWhichIsOn) {
    Parents t;
    t.tap("ParentsButton");
    t.answer(t.area().answer());
    ASSERT_TRUE(t.isShown("ParentsSettings"));
    engine::GameObject* toggle = t.find("AdvertsSwitch");
    ASSERT_NE(toggle, nullptr);
    auto shows = [&](const char* words, const char* picture) {
        EXPECT_EQ(t.area().advertsCaption->text, words);
        EXPECT_EQ(toggle->getComponent<engine::UIImage>()->spriteName(), picture);
    };
    shows("Adverts: on", "switchOn");
    const engine::Rect word = t.area().advertsCaption->rect().screenRect();
    const engine::Rect knob = toggle->getComponent<engine::RectTransform>()->screenRect();
    EXPECT_LE(word.x + word.width, knob.x) << "the label stands beside the switch, not on it";
    t.tap("AdvertsSwitch");
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kAdsOff), 1);
    shows("Adverts: off", "switchOff");
    // The words are part of the switch.
    t.tapAt({word.x + word.width / 2, word.y + word.height / 2});
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kAdsOff), 0);
    shows("Adverts: on", "switchOn");
    t.tap("AdvertsSwitch");
    t.tap("ParentsCloseButton");
    // Opened again, it shows what is stored.
    t.tap("ParentsButton");
    t.answer(t.area().answer());
    shows("Adverts: off", "switchOff");
}

TEST(ParentsArea, TheKeyboardsDigitsAndBackspaceTypeTheAnswer) {
    Parents t;
    // Closed, the digits reach nothing.
    t.press(engine::Key::Digit5);
    t.tap("ParentsButton");
    t.press(engine::Key::Digit9);
    t.press(engine::Key::Backspace);
    EXPECT_EQ(t.text("Entry"), "");
    for (char c : std::to_string(t.area().answer())) t.press(engine::digitKey(c - '0'));
    EXPECT_EQ(t.text("Entry"), std::to_string(t.area().answer()));
    t.press(engine::Key::Enter);
    EXPECT_TRUE(t.isShown("ParentsSettings"));
}

TEST(ParentsArea, EscapeClosesTheTopmostPanelOnly) {
    Parents t;
    t.tap("ParentsButton");
    t.press(engine::Key::Escape);
    EXPECT_FALSE(t.isShown("ParentsCheck"));
    EXPECT_TRUE(t.isShown("GoButton"));

    t.tap("ParentsButton");
    t.answer(t.area().answer());
    ASSERT_TRUE(t.isShown("ParentsSettings"));
    // Behind the modal panel the title's own buttons take no press.
    t.tap("ParentsButton");
    EXPECT_FALSE(t.isShown("ParentsCheck"));
    t.press(engine::Key::Escape);
    EXPECT_FALSE(t.isShown("ParentsSettings"));
    EXPECT_EQ(t.engine.currentScreen(), 0u);
}
