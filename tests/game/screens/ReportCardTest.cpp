#include "game/layouts/LayoutKit.h"
#include "game/screens/reportCardManager.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

using namespace engine;
using game::StoredKeys;
using testsupport::Title;

namespace {

// A title whose tutorial has been seen, so the card is what the tests meet.
Title titleWith(std::vector<std::pair<int, int>> record = {}) {
    return Title([&](MemoryPrefs& p) {
        p.setInt(StoredKeys::kTutorial, 1);
        for (std::size_t t = 0; t < record.size(); ++t) {
            p.setInt(StoredKeys::corr(int(t + 1)), record[t].first);
            p.setInt(StoredKeys::totQues(int(t + 1)), record[t].second);
        }
    });
}

std::string row(Title& t, int table, const char* column) {
    return t.text("Row" + std::to_string(table) + column);
}

void expectFreshCard(Title& t) {
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("table " + std::to_string(k));
        EXPECT_EQ(row(t, k, "Table"), std::to_string(k) + "X:");
        EXPECT_EQ(row(t, k, "Correct"), "0/ ");
        EXPECT_EQ(row(t, k, "Asked"), "0 = ");
        EXPECT_EQ(row(t, k, "Percentage"), "-");
    }
    EXPECT_EQ(t.text("TotalQuestions"), "Total Questions: 0");
}

} // namespace

// Each table of the card holds one case; row k is always table k.
TEST(ReportCard, ShowsEveryTablesStoredRecordWithItsRoundedPercentage) {
    struct Case {
        int correct, asked;
        const char* percentage;
    };
    const Case cases[12] = {
        {3, 4, "75%"}, {1, 8, "12%"}, {3, 8, "38%"}, {5, 8, "62%"}, {7, 8, "88%"},  {1, 40, "2%"},
        {2, 3, "67%"}, {1, 3, "33%"}, {1, 6, "17%"}, {0, 5, "0%"},  {5, 5, "100%"}, {0, 0, "-"},
    };
    std::vector<std::pair<int, int>> record;
    int total = 0;
    for (const Case& c : cases) {
        record.push_back({c.correct, c.asked});
        total += c.asked;
    }
    Title t = titleWith(record);
    EXPECT_FALSE(t.isShown("ReportCard"));
    t.tap("ReportCardButton");
    ASSERT_TRUE(t.isShown("ReportCard"));
    for (int k = 1; k <= 12; ++k) {
        const Case& c = cases[k - 1];
        SCOPED_TRACE("table " + std::to_string(k) + ": " + std::to_string(c.correct) + " of " +
                     std::to_string(c.asked));
        EXPECT_EQ(row(t, k, "Table"), std::to_string(k) + "X:");
        EXPECT_EQ(row(t, k, "Correct"), std::to_string(c.correct) + "/ ");
        EXPECT_EQ(row(t, k, "Asked"), std::to_string(c.asked) + " = ");
        EXPECT_EQ(row(t, k, "Percentage"), c.percentage);
    }
    EXPECT_EQ(t.text("TotalQuestions"), "Total Questions: " + std::to_string(total));
    EXPECT_EQ(t.engine.findComponent<game::reportCardManager>()->totalQues, total);
}

TEST(ReportCard, AFreshStoreShowsNoughtsAndDashes) {
    Title t = titleWith();
    t.tap("ReportCardButton");
    expectFreshCard(t);
    t.tap("CloseButton");
    EXPECT_FALSE(t.isShown("ReportCard"));
}

// The reset asks first: "Keep" changes nothing, "Reset" zeroes exactly the
// record of the twelve tables and shows it.
TEST(ReportCard, ResetAsksFirstAndOnlyResetWipesTheRecordAndNothingElse) {
    Title t([](MemoryPrefs& p) {
        p.setInt(StoredKeys::kTutorial, 1);
        for (int k = 1; k <= 12; ++k) {
            p.setInt(StoredKeys::corr(k), k);
            p.setInt(StoredKeys::totQues(k), 2 * k);
        }
        p.setInt(StoredKeys::kCoins, 37);
        p.setInt(StoredKeys::kCurrentLevel, 4);
        p.setInt(StoredKeys::kMaxScore, 9);
        p.setInt(StoredKeys::kPointsCounter, 3);
        p.setInt(StoredKeys::kCorrCount, 21);
        p.setInt(StoredKeys::kMusic, 0);
        p.setInt(StoredKeys::kEffect, 1);
    });
    t.tap("ReportCardButton");
    const auto before = t.stored();

    t.tap("ResetButton");
    EXPECT_TRUE(t.isShown("ResetConfirmation"));
    t.tap("KeepButton");
    EXPECT_FALSE(t.isShown("ResetConfirmation"));
    EXPECT_TRUE(t.isShown("ReportCard"));
    EXPECT_EQ(t.stored(), before) << "Keep touches no key";
    EXPECT_EQ(row(t, 12, "Percentage"), "50%");

    t.tap("ResetButton");
    t.tap("ResetYesButton");
    EXPECT_FALSE(t.isShown("ResetConfirmation"));
    EXPECT_TRUE(t.isShown("ReportCard")) << "the card stays, showing the wiped record";
    auto expected = before;
    for (int k = 1; k <= 12; ++k) expected[StoredKeys::corr(k)] = expected[StoredKeys::totQues(k)] = 0;
    EXPECT_EQ(t.stored(), expected);
    expectFreshCard(t);
}

// While the card or its pop-up shows, a press anywhere but on their own
// buttons reaches nothing: not the Play button under the card's face, not
// the quit button beside it, not the card's buttons under the pop-up.
TEST(ReportCard, PressesBesideThePanelsButtonsReachNothingUnderThem) {
    Title t = titleWith({{3, 4}});
    const Vec2 play = t.middleOf("GoButton");
    const Vec2 quit = t.middleOf("QuitButton");
    const Vec2 close = t.middleOf("CloseButton");
    t.tap("ReportCardButton");
    for (Vec2 at : {play, quit}) {
        t.tapAt(at);
        EXPECT_EQ(t.engine.currentScreen(), 0u);
        EXPECT_FALSE(t.engine.quitRequested());
        EXPECT_TRUE(t.isShown("ReportCard"));
    }
    for (Key key : {Key::Enter, Key::GamepadA, Key::Space}) {
        t.press(key);
        EXPECT_EQ(t.engine.currentScreen(), 0u) << "a key reaches nothing under the card either";
        EXPECT_TRUE(t.isShown("ReportCard"));
    }
    t.tap("ResetButton");
    for (Vec2 at : {close, play}) {
        t.tapAt(at);
        EXPECT_TRUE(t.isShown("ResetConfirmation"));
        EXPECT_TRUE(t.isShown("ReportCard"));
        EXPECT_EQ(t.engine.currentScreen(), 0u);
    }
    t.press(Key::Enter);
    EXPECT_FALSE(t.isShown("ResetConfirmation")) << "Enter takes the safe answer, Keep";
    EXPECT_TRUE(t.isShown("ReportCard"));
    EXPECT_EQ(t.prefs.getInt(StoredKeys::totQues(1)), 4);
}

// Escape and the pad's B close the topmost panel: the pop-up (keeping the
// record), then the card; on the bare title they end nothing.
TEST(ReportCard, EscapeAndBCloseTheTopmostPanelAndNeverQuit) {
    for (Key back : {Key::Escape, Key::GamepadB}) {
        SCOPED_TRACE(back == Key::Escape ? "Escape" : "B");
        Title t = titleWith({{3, 4}});
        t.tap("ReportCardButton");
        t.tap("ResetButton");
        t.press(back);
        EXPECT_FALSE(t.isShown("ResetConfirmation"));
        EXPECT_TRUE(t.isShown("ReportCard"));
        EXPECT_EQ(t.prefs.getInt(StoredKeys::totQues(1)), 4) << "backing out keeps the record";
        t.press(back);
        EXPECT_FALSE(t.isShown("ReportCard"));
        t.press(back);
        EXPECT_FALSE(t.engine.quitRequested());
        EXPECT_EQ(t.engine.currentScreen(), 0u);
        t.tap("QuitButton");
        EXPECT_TRUE(t.engine.quitRequested()) << "the quit button still quits";
    }
}

// The bottom-centre strip is the banner's: no button of the title or of its
// panels may reach into it (the panels' unseen press-catchers aside).
TEST(ReportCard, NoButtonOfTheTitleOrItsPanelsReachesIntoTheBannerStrip) {
    Title t = titleWith();
    const Rect strip = game::LayoutKit::kBannerStrip;
    int buttons = 0;
    for (GameObject* o : t.engine.objectsInOrder()) {
        if (!o->getComponent<UIButton>() || o->name() == "Shield") continue;
        ++buttons;
        const Rect r = o->getComponent<RectTransform>()->screenRect();
        const bool into = r.x < strip.x + strip.width && strip.x < r.x + r.width && r.y < strip.y + strip.height &&
                          strip.y < r.y + r.height;
        EXPECT_FALSE(into) << o->name() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_GE(buttons, 10);
}

// Every press on the card and its pop-up clicks, only while "effect" is
// exactly 1; the reset itself adds no sound of its own.
TEST(ReportCard, ItsButtonsClickOnlyWhileEffectIsExactlyOne) {
    for (int effect : {1, 0, 5}) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        Title t([effect](MemoryPrefs& p) {
            p.setInt(StoredKeys::kTutorial, 1);
            p.setInt(StoredKeys::kEffect, effect);
        });
        const int before = t.clicks();
        for (const char* button : {"ReportCardButton", "ResetButton", "KeepButton", "ResetButton", "ResetYesButton",
                                   "CloseButton"})
            t.tap(button);
        EXPECT_FALSE(t.isShown("ReportCard"));
        EXPECT_EQ(t.clicks() - before, effect == 1 ? 6 : 0);
    }
}
