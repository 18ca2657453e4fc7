// The title's cards, each shown twice: the second showing starts where the
// first did, whatever the arrows did to the focus in between. (The pause
// card has its own in PauseTest; a tutorial page holds a single button.)
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/screens/parentsArea.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::Key;
using game::StoredKeys;
using testsupport::Title;

namespace {

// The title of a player who has closed the tutorial, so no page covers it.
struct Cards : Title {
    Cards() : Title([](engine::MemoryPrefs& p) { p.setInt(StoredKeys::kTutorial, 1); }) {}
    std::string focus() {
        const engine::UIButton* f = engine.ui().focused();
        return f ? f->gameObject().name() : "none";
    }
    void openParentsSettings() {
        tap("ParentsButton");
        for (char c : std::to_string(engine.findComponent<game::parentsArea>()->answer()))
            tap(std::string("PadDigit") + c);
        tap("PadOk");
    }
};

struct CardCase {
    const char* card;
    const char* first; // the safe or main button, where the arrows start
    std::function<void(Cards&)> open;
};

} // namespace

TEST(CardFocus, EveryTitleCardShownAgainStartsOnItsFirstFocus) {
    const CardCase cases[] = {
        {"ReportCard", "CloseButton", [](Cards& t) { t.tap("ReportCardButton"); }},
        {"ResetConfirmation", "KeepButton",
         [](Cards& t) {
             if (!t.isShown("ReportCard")) t.tap("ReportCardButton");
             t.tap("ResetButton");
         }},
        {"FactsPage", "Fact1x0",
         [](Cards& t) {
             if (!t.isShown("ReportCard")) t.tap("ReportCardButton");
             t.tap("FactsButton");
         }},
        {"ParentsCheck", "PadDigit1", [](Cards& t) { t.tap("ParentsButton"); }},
        {"ParentsSettings", "AdvertsSwitch", [](Cards& t) { t.openParentsSettings(); }},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.card);
        Cards t;
        c.open(t);
        ASSERT_TRUE(t.isShown(c.card));
        t.press(Key::Down);
        const std::string first = t.focus();
        ASSERT_EQ(first, c.first);
        // Walk away from it; every card has a button below or beside its first.
        for (Key k : {Key::Down, Key::Right, Key::Left}) {
            if (t.focus() != first) break;
            t.press(k);
        }
        ASSERT_NE(t.focus(), first) << "the arrows moved the focus";
        t.press(Key::Escape);
        ASSERT_FALSE(t.isShown(c.card));
        c.open(t);
        ASSERT_TRUE(t.isShown(c.card));
        EXPECT_EQ(t.focus(), "none") << "no ring left over from the last showing";
        t.press(Key::Down);
        EXPECT_EQ(t.focus(), first);
    }
}
