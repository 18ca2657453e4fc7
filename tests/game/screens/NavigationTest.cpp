#include "engine/audio/AudioBackend.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/Screens.h"
#include "game/shared/AudioManager.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The whole program from its title screen, headless, with "effect" already
// stored, so the title's sound player is the one that clicks.
struct Program : testsupport::Title {
    explicit Program(int effect)
        : Title([effect](MemoryPrefs& p) {
              p.setInt("effect", effect);
              // The tutorial has been seen: its page would cover the go-on button.
              p.setInt(game::StoredKeys::kTutorial, 1);
          }) {}
    using Title::goTo;
    void goTo(const char* screen) { goTo(*engine.screenPosition(screen)); }
};

} // namespace

TEST(Navigation, EveryButtonMoveGoesWhereItShouldAndClicksOnlyWithEffectsExactlyOne) {
    struct Move {
        const char* from;
        const char* first; // pressed before the move, or nothing
        const char* button;
        const char* to;
        bool clicks; // with "effect" 1
    };
    const Move moves[] = {
        {game::kTitleScreen, nullptr, "GoButton", game::kSelectQuestionsScreen, true},
        {game::kSelectQuestionsScreen, "Table4", "StartButton", game::kGameScreen, true},
        {game::kSelectQuestionsScreen, nullptr, "BackButton", game::kTitleScreen, true},
        {game::kGameScreen, nullptr, "BackButton", game::kSelectQuestionsScreen, true},
    };
    for (const Move& m : moves)
        for (int effect : {1, 0, 5}) {
            SCOPED_TRACE(std::string(m.from) + " " + m.button + ", effect " + std::to_string(effect));
            Program p(effect);
            p.engine.state<game::GameState>().timeTables = {4};
            if (std::string_view(m.from) != game::kTitleScreen) p.goTo(m.from);
            ASSERT_EQ(p.engine.currentScreen(), *p.engine.screenPosition(m.from));
            if (m.first) p.tap(m.first);
            const int before = p.clicks();
            p.tap(m.button);
            EXPECT_EQ(p.engine.currentScreen(), *p.engine.screenPosition(m.to));
            EXPECT_EQ(p.clicks() - before, m.clicks && effect == 1 ? 1 : 0);
            EXPECT_EQ(p.prefs.getInt("effect"), effect) << "pressing a button never changes the switch";
        }
}

// Title, go on, back: the title again, with a click each way.
TEST(Navigation, GoOnThenBackReturnsToTheTitleWithTwoClicks) {
    Program p(1);
    const int before = p.clicks();
    p.tap("GoButton");
    p.engine.runFrame();
    p.tap("BackButton");
    EXPECT_EQ(p.engine.currentScreen(), *p.engine.screenPosition(game::kTitleScreen));
    EXPECT_EQ(p.clicks() - before, 2);
}

// The results panel's buttons load by name and make no sound; replay keeps
// the same tables, the other leads to a selection that starts empty.
TEST(Navigation, TheResultsPanelsButtonsReplayOrChooseOtherTablesSilently) {
    struct Case {
        const char* button;
        const char* to;
        std::vector<int> tablesAfter;
    };
    const Case cases[] = {{"ReplayButton", game::kGameScreen, {3, 7}},
                          {"ChooseTablesButton", game::kSelectQuestionsScreen, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Program p(1);
        p.engine.state<game::GameState>().timeTables = {7, 3};
        p.goTo(game::kGameScreen);
        GameObject* panel = nullptr;
        for (GameObject* o : p.engine.objectsInOrder())
            if (o->name() == "gameOverScreen") panel = o;
        ASSERT_NE(panel, nullptr);
        panel->setActive(true);
        const int before = p.clicks();
        p.tap(c.button);
        p.engine.runFrame(); // the new screen's first frame
        EXPECT_EQ(p.engine.currentScreen(), *p.engine.screenPosition(c.to));
        EXPECT_EQ(p.engine.state<game::GameState>().timeTables, c.tablesAfter);
        EXPECT_EQ(p.clicks() - before, 0);
    }
}
