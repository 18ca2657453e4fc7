#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;
using game::StoredKeys;
using testsupport::Title;

namespace {

const char* const kPages[3] = {"TutorialPage1", "TutorialPage2", "TutorialPage3"};

// The page shown, 0 to 2, or -1 for none; more than one shown is a fault.
int pageShown(Title& t) {
    int shown = -1;
    for (int i = 0; i < 3; ++i)
        if (t.isShown(kPages[i])) {
            EXPECT_EQ(shown, -1) << "two pages at once";
            shown = i;
        }
    return shown;
}

Title titleWithTutorial(std::optional<int> stored) {
    return Title([stored](MemoryPrefs& p) {
        if (stored) p.setInt(StoredKeys::kTutorial, *stored);
    });
}

} // namespace

TEST(Tutorial, AFreshStoreShowsThePagesInTurnUntilTheLastIsClosedForGood) {
    Title t = titleWithTutorial(std::nullopt);
    const int clicks = t.clicks();
    EXPECT_EQ(pageShown(t), 0);
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), 0);
    EXPECT_TRUE(t.prefs.hasKey(StoredKeys::kTutorial)) << "created as 0";
    for (int next = 1; next <= 2; ++next) {
        t.tap("NextButton");
        EXPECT_EQ(pageShown(t), next);
        EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), 0);
    }
    t.tap("NextButton");
    EXPECT_EQ(pageShown(t), -1);
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), 1);
    ASSERT_EQ(t.prefs.getInt(StoredKeys::kEffect), 1) << "a fresh store has effects on";
    EXPECT_EQ(t.clicks(), clicks) << "the tutorial is silent";
    t.goTo(1);
    t.goTo(0);
    EXPECT_EQ(pageShown(t), -1) << "not shown the next time the title starts";
}

// Leaving the title before the last page is closed: page 0 again next time.
TEST(Tutorial, LeavingBeforeTheLastPageIsClosedStartsItAgainFromPageZero) {
    for (int pagesRead : {0, 1, 2}) {
        SCOPED_TRACE("left on page " + std::to_string(pagesRead));
        Title t = titleWithTutorial(0);
        for (int i = 0; i < pagesRead; ++i) t.tap("NextButton");
        ASSERT_EQ(pageShown(t), pagesRead);
        t.goTo(1);
        t.goTo(0);
        EXPECT_EQ(pageShown(t), 0);
        EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), 0);
    }
}

TEST(Tutorial, OnlyAStoredZeroOrNoKeyShowsIt) {
    struct Case {
        std::optional<int> stored;
        int page;
    };
    for (const Case& c : {Case{std::nullopt, 0}, Case{0, 0}, Case{1, -1}, Case{5, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.stored ? "stored " + std::to_string(*c.stored) : std::string("no key"));
        Title t = titleWithTutorial(c.stored);
        EXPECT_EQ(pageShown(t), c.page);
        EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), c.stored.value_or(0)) << "the value is kept";
    }
}

// A page covers the title: a press on the Play button or the report card
// button under or beside it does nothing; Escape and B turn the page (the
// last one closes it) and never quit.
TEST(Tutorial, APageTakesEveryPressAndEscapeTurnsItWithoutQuitting) {
    Title t = titleWithTutorial(0);
    for (const char* under : {"GoButton", "ReportCardButton", "QuitButton"}) {
        t.tapAt(t.middleOf(under));
        EXPECT_EQ(t.engine.currentScreen(), 0u) << under;
        EXPECT_FALSE(t.engine.quitRequested()) << under;
        EXPECT_FALSE(t.isShown("ReportCard")) << under;
        EXPECT_EQ(pageShown(t), 0) << under;
    }
    t.press(Key::Escape);
    EXPECT_EQ(pageShown(t), 1);
    t.press(Key::GamepadB);
    EXPECT_EQ(pageShown(t), 2);
    t.press(Key::Escape);
    EXPECT_EQ(pageShown(t), -1);
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), 1);
    EXPECT_FALSE(t.engine.quitRequested());
    t.tap("GoButton");
    EXPECT_EQ(t.engine.currentScreen(), 1u) << "with the tutorial closed, Play plays";
}

// The keyboard alone gets a child through: the arrows put the focus on the
// page's button, Enter turns the page, and on the bare title the focus
// starts on Play.
TEST(Tutorial, TheKeyboardTurnsThePagesAndThenReachesPlay) {
    Title t = titleWithTutorial(std::nullopt);
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(pageShown(t), page);
        t.press(Key::Down);
        const UIButton* f = t.engine.ui().focused();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->gameObject().name(), "NextButton");
        t.press(Key::Enter);
    }
    EXPECT_EQ(pageShown(t), -1);
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kTutorial), 1);
    t.press(Key::Down);
    const UIButton* f = t.engine.ui().focused();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->gameObject().name(), "GoButton") << "the focus starts on the main action, not on quit";
    t.press(Key::Enter);
    t.engine.runFrame();
    EXPECT_EQ(t.engine.screenName(t.engine.currentScreen()), game::kSelectQuestionsScreen);
}
