#include "engine/audio/AudioBackend.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/layouts/Screens.h"
#include "game/quiz/GameManager.h"
#include "game/shared/AudioManager.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace engine;

namespace {

constexpr const char* kOff = "deselectedButton";
constexpr const char* kOn = "selectedButton";

// The whole program, headless, walked from its title screen to the table
// selection screen with the title's go-on button, so the sound player is the
// title's and the selection screen is entered as a player enters it.
struct Selection : testsupport::Title {
    MemoryPrefs empty;

    // `effect` is stored once the title has set up its switches; nothing
    // means the key is missing while the selection screen is used.
    explicit Selection(std::optional<int> effect = 1, std::vector<int> leftOver = {})
        // The tutorial has been seen: its page would cover the go-on button.
        : Title([](MemoryPrefs& p) { p.setInt(game::StoredKeys::kTutorial, 1); }) {
        tables() = std::move(leftOver);
        tap("GoButton");
        engine.runFrame(); // the selection screen's first frame
        if (effect)
            prefs.setInt(game::StoredKeys::kEffect, *effect);
        else
            engine.setPrefs(&empty);
    }

    std::vector<int>& tables() { return engine.state<game::GameState>().timeTables; }
    bool on(const char* screen) { return engine.currentScreen() == *engine.screenPosition(screen); }

    std::string picture(int table) {
        return find("Table" + std::to_string(table))->getComponent<UIImage>()->spriteName();
    }
    std::string caption() { return find("selectTableText")->getComponent<UIText>()->text; }
    bool popupShown() { return find("selectATimeTable")->activeInHierarchy(); }
    // Every button shows "selected" exactly for the tables in `selected`.
    void expectPictures(const std::set<int>& selected) {
        for (int k = 1; k <= 12; ++k) EXPECT_EQ(picture(k), selected.count(k) ? kOn : kOff) << "table " << k;
    }
};

} // namespace

TEST(LevelSelection, TableButtonsToggleTheirTableAndPictureAndKeepTheOrderOfSwitchingOn) {
    struct Case {
        const char* name;
        std::vector<int> presses;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"seven", {7}, {7}},
        {"seven twice", {7, 7}, {}},
        {"nine, three, five", {9, 3, 5}, {9, 3, 5}},
        {"three off again", {9, 3, 5, 3}, {9, 5}},
        {"all twelve, last first", {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selection s;
        for (int k : c.presses) s.tap("Table" + std::to_string(k));
        EXPECT_EQ(s.tables(), c.list);
        s.expectPictures({c.list.begin(), c.list.end()});
        EXPECT_EQ(s.caption(), "SELECT ALL TABLES") << "a table press leaves the select-all button alone";
        EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
    }
}

TEST(LevelSelection, SelectAllSelectsTwelveInOrderAndTheNextPressDeselectsEverything) {
    Selection s;
    s.tap("Table3");
    s.tap("Table8");
    s.tap("SelectAllButton");
    EXPECT_EQ(s.tables(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    s.expectPictures({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(s.caption(), "DESELECT ALL TABLES");

    s.tap("Table4");
    EXPECT_EQ(s.tables(), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(s.picture(4), kOff);
    EXPECT_EQ(s.caption(), "DESELECT ALL TABLES");

    s.tap("SelectAllButton");
    EXPECT_TRUE(s.tables().empty());
    s.expectPictures({});
    EXPECT_EQ(s.caption(), "SELECT ALL TABLES");
}

TEST(LevelSelection, StartWithNoTableShowsThePopUpEachTimeAndStaysUntilItIsClosed) {
    Selection s;
    s.tap("SelectAllButton");
    s.tap("SelectAllButton"); // all and none again
    ASSERT_FALSE(s.popupShown());
    s.tap("StartButton");
    EXPECT_TRUE(s.popupShown());
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));

    // The pop-up does not hold the screen: start lies clear of it and is
    // still reachable.
    const Rect card = s.find("selectATimeTable")->getComponent<RectTransform>()->screenRect();
    const Rect st = s.find("StartButton")->getComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(st.x >= card.x + card.width || st.x + st.width <= card.x || st.y >= card.y + card.height ||
                st.y + st.height <= card.y)
        << "the pop-up covers the start button";
    s.tap("StartButton");
    EXPECT_TRUE(s.popupShown());
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
    EXPECT_TRUE(s.tables().empty());

    // A press on the card itself, over a table button hidden under it,
    // switches nothing.
    GameObject* hidden = s.find("Table3");
    const Rect t = hidden->getComponent<RectTransform>()->screenRect();
    const Vec2 middle{t.x + t.width / 2, t.y + t.height / 2};
    ASSERT_TRUE(card.contains(middle)) << "the card is expected over table 3";
    s.tapAt(middle);
    EXPECT_TRUE(s.tables().empty());
    EXPECT_EQ(s.picture(3), kOff);

    s.tap("CloseButton");
    EXPECT_FALSE(s.popupShown());
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
    s.tap("Table3");
    EXPECT_EQ(s.tables(), std::vector<int>{3});
}

TEST(LevelSelection, StartWithTablesOpensTheGameAtTheFramesEndAndTheGameAsksOnlyThose) {
    Selection s;
    s.tap("Table9");
    s.tap("Table3");
    UIButton* start = s.find("StartButton")->getComponent<UIButton>();
    start->pointerDown();
    start->pointerUp(true);
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen)) << "the load waits for the end of the frame";
    s.engine.runFrame();
    ASSERT_TRUE(s.on(game::kGameScreen));
    EXPECT_EQ(s.tables(), (std::vector<int>{9, 3}));

    s.engine.runFrame(); // the game's first frame asks its first question
    auto* game = s.engine.findComponent<game::GameManager>();
    ASSERT_NE(game, nullptr);
    std::set<int> asked;
    for (int q = 0; q < 40; ++q) {
        asked.insert(game->question[0]);
        s.engine.state<game::GameState>().newQuestion = true;
        s.engine.runFrame();
    }
    EXPECT_EQ(asked, (std::set<int>{3, 9}));
}

TEST(LevelSelection, BackGoesToTheTitleKeepingTheSelectionUntilTheScreenIsEnteredAgain) {
    Selection s;
    s.tap("Table5");
    s.tap("Table11");
    s.tap("BackButton");
    ASSERT_TRUE(s.on(game::kTitleScreen));
    EXPECT_EQ(s.tables(), (std::vector<int>{5, 11}));
    s.tap("GoButton");
    s.engine.runFrame();
    ASSERT_TRUE(s.on(game::kSelectQuestionsScreen));
    EXPECT_TRUE(s.tables().empty());
    s.expectPictures({});
}

TEST(LevelSelection, EnteringEmptiesWhatAnEarlierGameLeft) {
    Selection fromTitle(1, {2, 6, 6});
    EXPECT_TRUE(fromTitle.tables().empty());

    Selection s;
    s.tap("Table6");
    s.tap("StartButton");
    ASSERT_TRUE(s.on(game::kGameScreen));
    s.engine.runFrame();
    s.tap("BackButton");
    s.engine.runFrame();
    ASSERT_TRUE(s.on(game::kSelectQuestionsScreen));
    EXPECT_TRUE(s.tables().empty());
    s.expectPictures({});
}

TEST(LevelSelection, EveryPressButTheCloseClicksOnlyWhileEffectIsExactlyOne) {
    struct Press {
        const char* button;
        bool clicks;
    };
    // Start once with nothing (the pop-up) and once with a table, which
    // leaves the screen; each press is counted on its own.
    const Press presses[] = {{"Table1", true},         {"Table1", true},     {"SelectAllButton", true},
                             {"SelectAllButton", true}, {"StartButton", true}, {"CloseButton", false},
                             {"Table2", true},          {"StartButton", true}};
    const std::optional<int> effects[] = {1, 0, 2, std::nullopt};
    for (const std::optional<int>& effect : effects) {
        SCOPED_TRACE("effect " + (effect ? std::to_string(*effect) : std::string("missing")));
        Selection s(effect);
        for (const Press& p : presses) {
            SCOPED_TRACE(p.button);
            const int before = s.clicks();
            s.tap(p.button);
            EXPECT_EQ(s.clicks() - before, p.clicks && effect == 1 ? 1 : 0);
        }
        EXPECT_TRUE(s.on(game::kGameScreen)) << "the presses did their work whatever the switch";
    }
}

// The keyboard and the pad reach every table: whichever way the first arrow
// points, the focus starts on the first table (what a child came to choose),
// arrows walk it, back is one step up, and Enter presses the one in focus.
TEST(LevelSelection, TheArrowsWalkAFocusOverTheTablesAndEnterPressesIt) {
    for (Key first : {Key::Down, Key::Right, Key::Up, Key::Left, Key::DpadDown}) {
        Selection s;
        s.engine.input().pushKeyPress(first);
        s.engine.runFrame();
        const UIButton* b = s.engine.ui().focused();
        EXPECT_EQ(b ? b->gameObject().name() : "nothing", "Table1") << "first arrow " << int(first);
    }
    Selection s;
    auto press = [&](Key k) {
        s.engine.input().pushKeyPress(k);
        s.engine.runFrame();
    };
    auto focus = [&]() -> std::string {
        const UIButton* b = s.engine.ui().focused();
        return b ? b->gameObject().name() : "nothing";
    };
    press(Key::Down);
    EXPECT_EQ(focus(), "Table1");
    press(Key::Up);
    EXPECT_EQ(focus(), "BackButton");
    press(Key::Down);
    EXPECT_EQ(focus(), "Table1");
    press(Key::Right);
    EXPECT_EQ(focus(), "Table2");
    press(Key::DpadDown);
    EXPECT_EQ(focus(), "Table8");
    press(Key::Enter);
    EXPECT_EQ(s.tables(), (std::vector<int>{8})) << "Enter pressed the focused table";
    s.expectPictures({8});
    EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
}

// A keyboard player who meets the pick-a-table message answers it with
// Enter, whether START was pressed with Enter or tapped while the ring stood
// on a table: the ring moves onto the message's button, and nothing else is
// pressed. A player who never used the arrows sees no ring appear.
TEST(LevelSelection, EnterClosesThePickATableMessageAndPressesNothingElse) {
    struct Case {
        const char* name;
        std::vector<Key> beforeStart; // the arrows used first
        bool startByEnter;            // START, beside SELECT ALL, pressed with Enter, else tapped
    };
    for (const Case& c : {Case{"tapped with the ring on table 1", {Key::Down}, false},
                          Case{"Enter on START", {Key::Down, Key::Down, Key::Down}, true},
                          Case{"tapped without a ring", {}, false}}) {
        SCOPED_TRACE(c.name);
        Selection s;
        auto press = [&](Key k) {
            s.engine.input().pushKeyPress(k);
            s.engine.runFrame();
        };
        for (Key k : c.beforeStart) press(k);
        if (c.startByEnter) {
            // Below the tables, then along the row to START.
            const auto focus = [&] {
                const UIButton* f = s.engine.ui().focused();
                return f ? f->gameObject().name() : std::string("nothing");
            };
            ASSERT_EQ(focus(), "SelectAllButton");
            press(Key::Right);
            ASSERT_EQ(focus(), "StartButton");
            press(Key::Enter);
        } else {
            s.tap("StartButton");
        }
        ASSERT_TRUE(s.popupShown());
        const UIButton* f = s.engine.ui().focused();
        EXPECT_EQ(f ? f->gameObject().name() : "nothing", c.beforeStart.empty() ? "nothing" : "CloseButton");
        press(Key::Enter);
        EXPECT_FALSE(s.popupShown()) << "Enter answered the message";
        EXPECT_TRUE(s.tables().empty()) << "and switched on no table";
        s.expectPictures({});
        EXPECT_TRUE(s.on(game::kSelectQuestionsScreen));
    }
}

// The screen is built at the end of the frame that left the title and its
// components start only after the next frame's input: a press in that very
// first frame already finds the tables of the last visit gone, so it cannot
// start a game with them while the buttons all show "off", and a table
// chosen then stays chosen.
TEST(LevelSelection, APressInTheScreensFirstFrameFindsTheListEmptied) {
    struct Case {
        const char* label;
        std::optional<engine::Key> key; // else a tap on Table3
    };
    for (const Case& c : {Case{"start by its key", engine::Key::Enter}, Case{"a table tapped", std::nullopt}}) {
        SCOPED_TRACE(c.label);
        testsupport::Title t([](MemoryPrefs& p) { p.setInt(game::StoredKeys::kTutorial, 1); });
        auto& tables = t.engine.state<game::GameState>().timeTables;
        tables = {4, 6};
        t.tap("GoButton");
        ASSERT_EQ(t.engine.currentScreen(), *t.engine.screenPosition(game::kSelectQuestionsScreen));
        if (c.key) {
            t.press(*c.key);
            EXPECT_EQ(t.engine.currentScreen(), *t.engine.screenPosition(game::kSelectQuestionsScreen))
                << "no game with the last visit's tables";
            EXPECT_TRUE(t.shown("selectATimeTable")) << "asked to choose a table first";
            EXPECT_TRUE(tables.empty());
        } else {
            t.tap("Table3");
            t.engine.runFrame();
            EXPECT_EQ(tables, std::vector<int>{3});
            EXPECT_EQ(t.find("Table3")->getComponent<UIImage>()->spriteName(), kOn);
        }
    }
}

// Start and a change of the tables in one frame (a key and a finger, two
// fingers): the game starts with the tables as they were when Start took, not
// with a list the other press emptied behind it.
TEST(LevelSelection, APressAfterStartInTheSameFrameLeavesTheGameItsTables) {
    struct Case {
        const char* label;
        std::vector<std::string> before; // taps on earlier frames
        const char* alongside;           // tapped in Start's frame
        std::vector<int> tables;
    };
    const Case cases[] = {
        {"the only table tapped off", {"Table3"}, "Table3", {3}},
        {"another table tapped on", {"Table3"}, "Table5", {3}},
        {"all deselected", {"SelectAllButton"}, "SelectAllButton", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Selection s;
        for (const std::string& name : c.before) s.tap(name);
        s.engine.input().pushKeyPress(engine::Key::Enter);
        const engine::Vec2 at = s.middleOf(c.alongside);
        s.engine.input().pushPointer({engine::PointerEvent::Kind::Down, 0, at});
        s.engine.input().pushPointer({engine::PointerEvent::Kind::Up, 0, at});
        s.engine.runFrame();
        ASSERT_TRUE(s.on(game::kGameScreen));
        EXPECT_EQ(s.tables(), c.tables);
    }
}
