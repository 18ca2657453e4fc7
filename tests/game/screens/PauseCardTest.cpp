// The pause card: its sound switches, where the keyboard's focus goes on it,
// its way out of the game, and where it stands and draws.
#include "tests/game/screens/PausableGame.h"

#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/layouts/LayoutKit.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;

TEST(GamePause, ThePanelsTogglesFlipTheStoredSwitchesAndTheMusicWaitsForTheResume) {
    PausableGame g;
    g.press(Key::P);
    ASSERT_TRUE(g.paused());
    EXPECT_EQ(g.picture("MusicToggle"), "musicOn");
    EXPECT_EQ(g.picture("EffectsToggle"), "effectsOn");

    g.tap("EffectsToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kEffect), 0);
    EXPECT_EQ(g.picture("EffectsToggle"), "effectsOff");
    EXPECT_TRUE(g.sound("button").isPlaying()) << "a toggle's click is heard while paused";
    g.tap("EffectsToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kEffect), 1);
    EXPECT_EQ(g.picture("EffectsToggle"), "effectsOn");

    g.tap("MusicToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kMusic), 0);
    EXPECT_EQ(g.picture("MusicToggle"), "musicOff");
    EXPECT_FALSE(g.sound("mus").isPlaying());
    g.tap("MusicToggle");
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kMusic), 1);
    EXPECT_EQ(g.picture("MusicToggle"), "musicOn");
    EXPECT_FALSE(g.sound("mus").isPlaying()) << "music turned on while paused waits";
    g.frames(30);
    EXPECT_FALSE(g.sound("mus").isPlaying());
    EXPECT_TRUE(g.paused());

    g.tap("ResumeButton");
    EXPECT_FALSE(g.paused());
    EXPECT_TRUE(g.sound("mus").isPlaying());
    EXPECT_FALSE(g.sound("mus").isPaused());
}

TEST(GamePause, EnterOnAToggleInFocusTurnsItAndDoesNotResume) {
    PausableGame g;
    g.press(Key::P);
    g.press(Key::Down); // the focus on the resume button
    g.press(Key::Down); // and down to the toggles
    g.press(Key::Enter);
    EXPECT_TRUE(g.paused());
    EXPECT_TRUE(g.prefs.getInt(StoredKeys::kMusic) == 0 || g.prefs.getInt(StoredKeys::kEffect) == 0);
}

// The arrows walked the focus to a switch at the last pause; at this one
// Enter must go on, not turn that switch.
TEST(GamePause, EachPauseStartsOnResumeWhereverTheLastOneLeftTheFocus) {
    struct Case {
        const char* name;
        Key arrow;
        const char* toggle;
        const char* storedKey;
    };
    const Case cases[] = {{"Right, Right to the effects", Key::Right, "EffectsToggle", StoredKeys::kEffect},
                          {"Left, Left to the music", Key::Left, "MusicToggle", StoredKeys::kMusic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PausableGame g;
        g.press(Key::P);
        g.press(c.arrow);
        g.press(c.arrow);
        ASSERT_EQ(g.engine.ui().focused(), g.named(c.toggle)->getComponent<engine::UIButton>());
        g.press(Key::P);
        ASSERT_FALSE(g.paused());
        g.press(Key::P);
        ASSERT_TRUE(g.paused());
        EXPECT_EQ(g.engine.ui().focused(), nullptr) << "no ring left over from the last pause";
        g.press(Key::Enter);
        EXPECT_FALSE(g.paused()) << "Enter goes on";
        EXPECT_EQ(g.prefs.getInt(c.storedKey), 1) << "and the switch stays on";
        // And the first arrow of the next pause lands on Resume, as at the first.
        g.press(Key::P);
        g.press(c.arrow);
        EXPECT_EQ(g.engine.ui().focused(), g.named("ResumeButton")->getComponent<engine::UIButton>());
    }
}

// The card's way out of the game, by touch, keyboard or pad: as the back
// button, to the table selection with a click, and nothing left paused or held.
TEST(GamePause, LeaveGameLeavesForTheTableSelectionAndEndsThePause) {
    const Way ways[] = {
        {"a tap", [](PausableGame& g) { g.tap("LeaveGameButton"); }},
        {"the arrows and Enter",
         [](PausableGame& g) {
             for (Key k : {Key::Down, Key::Down, Key::Down}) g.press(k);
             EXPECT_EQ(g.engine.ui().focused(),
                       g.named("LeaveGameButton")->getComponent<engine::UIButton>())
                 << "Resume, a switch, then Leave game";
             g.press(Key::Enter);
         }},
        {"the d-pad and A",
         [](PausableGame& g) {
             for (Key k : {Key::DpadDown, Key::DpadDown, Key::DpadDown}) g.press(k);
             g.press(Key::GamepadA);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PausableGame g;
        const auto* audio = static_cast<const engine::NullAudio*>(&g.engine.audio());
        g.press(Key::P);
        ASSERT_TRUE(g.paused());
        ASSERT_NE(g.named("LeaveGameButton"), nullptr);
        const int clicks = audio->plays(g.sound("button"));
        way.act(g);
        EXPECT_EQ(audio->plays(g.sound("button")), clicks + 1) << "the back button's click";
        g.engine.runFrame();
        EXPECT_EQ(g.engine.screenName(g.engine.currentScreen()), game::kSelectQuestionsScreen);
        EXPECT_FALSE(g.engine.paused());
        EXPECT_FALSE(g.sounds->held());
        EXPECT_FALSE(g.engine.framePaused());
    }
}

// The card holds Resume, the two switches and Leave game apart from each
// other and from their captions, and nothing of it reaches into the strip
// kept for the advert banner.
TEST(GamePause, TheCardsButtonsStandApartOnItAndClearOfTheBannerStrip) {
    PausableGame g;
    g.press(Key::P);
    engine::GameObject* cardObject = g.named("PausePanel")->findChild("Card");
    ASSERT_NE(cardObject, nullptr);
    ASSERT_NE(cardObject->findChild("LeaveGameButton"), nullptr);
    const auto rectOf = [&](const std::string& name) {
        engine::GameObject* o = name == "Card" ? cardObject : cardObject->findChild(name);
        // A caption belongs to its button, so a press on the word presses it.
        if (!o && name == "ResumeCaption") o = cardObject->findChild("ResumeButton")->findChild(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    };
    const auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const engine::Rect card = rectOf("Card");
    const engine::Rect strip = game::LayoutKit::kBannerStrip;
    EXPECT_FALSE(overlap(card, strip));
    const std::vector<std::string> parts = {"Heading", "ResumeButton", "ResumeCaption", "MusicToggle",
                                            "EffectsToggle", "LeaveGameButton"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const engine::Rect r = rectOf(parts[i]);
        EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.width <= card.x + card.width &&
                    r.y + r.height <= card.y + card.height)
            << parts[i] << " lies on the card";
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(overlap(r, rectOf(parts[j]))) << parts[i] << " and " << parts[j];
    }
    EXPECT_EQ(cardObject->findChild("LeaveGameButton")->findChild("Caption")->getComponent<engine::UIText>()->text,
              "Leave game");
}

// Overlays made after the screen (the advert banner is one) draw over it;
// the pause card must draw over them in turn.
TEST(GamePause, TheCardDrawsOverWhatWasMadeAfterTheScreen) {
    PausableGame g;
    g.engine.beginBuild();
    engine::GameObject& banner = g.engine.createObject("LocalBanner");
    banner.addComponent<engine::RectTransform>().size = {640, 64};
    g.engine.endBuild();
    g.engine.runFrame();
    g.tap("PauseButton");
    ASSERT_TRUE(g.paused());
    const auto& order = g.engine.objectsInOrder();
    const auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), g.named(name)) - order.begin();
    };
    EXPECT_GT(at("PausePanel"), at("LocalBanner"));
    const engine::GameObject* last = order.back();
    while (last->parent() && last->name() != "PausePanel") last = last->parent();
    EXPECT_EQ(last->name(), "PausePanel") << "the last thing drawn is part of the card";
}
