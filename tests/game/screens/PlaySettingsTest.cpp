// The parents' play settings on their panel, pressed as a grown-up presses
// them: stored at once, said in words beside each control, reached by the
// arrows, and met in the next game.
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/layouts/LayoutKit.h"
#include "game/quiz/GameManager.h"
#include "game/screens/parentsArea.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using engine::Key;
using game::StoredKeys;

namespace {

// A title with the tutorial key already stored, plus the ways to reach and read the panel. The
// lookups by name dereference what they find, so a name must belong to an object on the screen.
struct Panel : testsupport::Title {
    Panel() : Title([](engine::MemoryPrefs& p) { p.setInt(StoredKeys::kTutorial, 1); }) {}
    // Passes the gate by asking the component for its answer and tapping that in digit by digit:
    // 12 would be PadDigit1, then PadDigit2. The answer is read after the button is tapped, so it
    // is the one in force for this opening. A failed ASSERT leaves only this method; the calling
    // test runs on.
    void open() {
        tap("ParentsButton");
        for (char c : std::to_string(engine.findComponent<game::parentsArea>()->answer()))
            tap(std::string("PadDigit") + c);
        tap("PadOk");
        ASSERT_TRUE(isShown("ParentsSettings"));
    }
    engine::GameObject& control(const std::string& name) { return *find(name); }
    std::string words(const std::string& name) {
        return control(name).findChild("Caption")->getComponent<engine::UIText>()->text;
    }
    std::string picture(const std::string& name) { return control(name).getComponent<engine::UIImage>()->spriteName(); }
    // A tap on the words beside the control rather than on it.
    void tapWords(const std::string& name) {
        const engine::Rect r = control(name).findChild("Caption")->getComponent<engine::RectTransform>()->screenRect();
        tapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    // Gives "none" when nothing has the focus, so that a comparison fails with a readable word
    // instead of following a null pointer.
    std::string focus() {
        const engine::UIButton* f = engine.ui().focused();
        return f ? f->gameObject().name() : "none";
    }
};

struct Step {
    int stored;
    const char* words;
    const char* picture; // empty: the control's picture does not change
};

// One control's walk: its words before any press, then the presses in order, each starting from
// what the one before it stored.
struct SettingCase {
    const char* control;
    const char* key;
    const char* unset; // the words while nothing is stored
    std::vector<Step> presses;
};

} // namespace

TEST(PlaySettings, EachIsStoredAtOnceAndSaidBesideItsControl) {
    // Each walk ends on a value other than the unset one (1 for the switches, 10 for the length),
    // so the words read after reopening cannot be mistaken for the default. The length runs 10,
    // 15, 20, 0 and round to 10 again.
    const SettingCase cases[] = {
        {"RepeatsSwitch",
         StoredKeys::kNoRepeats,
         "No repeats: off",
         {{1, "No repeats: on", "switchOn"}, {0, "No repeats: off", "switchOff"}, {1, "No repeats: on", "switchOn"}}},
        {"CalmSwitch",
         StoredKeys::kCalmPlay,
         "Calm play: off",
         {{1, "Calm play: on", "switchOn"}, {0, "Calm play: off", "switchOff"}, {1, "Calm play: on", "switchOn"}}},
        {"LengthButton",
         StoredKeys::kGameLength,
         "Game length: 10, 15 or 20",
         {{10, "Game length: 10", ""},
          {15, "Game length: 15", ""},
          {20, "Game length: 20", ""},
          {0, "Game length: 10, 15 or 20", ""},
          {10, "Game length: 10", ""}}},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.control);
        // A new panel for each case: keys stored by one walk would otherwise break the hasKey
        // checks of the next.
        Panel t;
        t.open();
        EXPECT_EQ(t.words(c.control), c.unset);
        EXPECT_FALSE(t.prefs.hasKey(c.key)) << "opening the panel stores nothing";
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            // The first, third and fifth presses land on the control, the second and fourth on its
            // words, so both ways must move the same setting on.
            const Step& s = c.presses[i];
            // The words are part of the control, as the adverts' are.
            if (i % 2 == 0) t.tap(c.control);
            else t.tapWords(c.control);
            EXPECT_EQ(t.prefs.getInt(c.key), s.stored) << "press " << i + 1;
            EXPECT_EQ(t.words(c.control), s.words) << "press " << i + 1;
            // Looks at the first character: an empty string ends at once, and the picture check is
            // skipped, as for the length button.
            if (*s.picture) {
                EXPECT_EQ(t.picture(c.control), s.picture) << "press " << i + 1;
            }
        }
        // Only its own key changed.
        for (const char* other :
             {StoredKeys::kNoRepeats, StoredKeys::kCalmPlay, StoredKeys::kGameLength, StoredKeys::kAdsOff})
            if (std::string(other) != c.key) {
                // Asks for the key's presence, not its value, so even a needless write of 0 would
                // show. The names are compared as std::string because two const char* would
                // compare addresses.
                EXPECT_FALSE(t.prefs.hasKey(other)) << other;
            }
        // Closed and opened again, it says what is stored.
        t.tap("ParentsCloseButton");
        t.open();
        EXPECT_EQ(t.words(c.control), c.presses.back().words);
        if (*c.presses.back().picture) {
            EXPECT_EQ(t.picture(c.control), c.presses.back().picture);
        }
    }
}

// A value the panel never writes, stored by hand, reads as the plain game's.
TEST(PlaySettings, AStoredValueThePanelNeverWritesReadsAsOff) {
    Panel t;
    // Both values go in before the panel opens, so its first words already have to cope with them.
    t.prefs.setInt(StoredKeys::kNoRepeats, 3);
    t.prefs.setInt(StoredKeys::kGameLength, 12);
    t.open();
    EXPECT_EQ(t.words("RepeatsSwitch"), "No repeats: off");
    EXPECT_EQ(t.words("LengthButton"), "Game length: 10, 15 or 20");
    // The words are the same as with nothing stored, but the press is not: from an unset key it
    // gives 10, from 12 it gives 0.
    t.tap("LengthButton");
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kGameLength), 0) << "the next press starts the round again";
    // The stored 3 counted as off, so one press turns the switch on and replaces it with 1.
    t.tap("RepeatsSwitch");
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kNoRepeats), 1);
}

TEST(PlaySettings, TheArrowsReachEveryControlAndEnterPressesIt) {
    Panel t;
    t.open();
    std::set<std::string> reached;
    // Six steps down, six up and three sideways. The focus is noted after each key and gathered in
    // a set, so neither the order nor repeats matter, only that each control is met at least once.
    for (Key k : {Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Up, Key::Up, Key::Up, Key::Up,
                  Key::Up, Key::Up, Key::Right, Key::Right, Key::Left}) {
        t.press(k);
        reached.insert(t.focus());
    }
    for (const char* control :
         {"AdvertsSwitch", "RepeatsSwitch", "CalmSwitch", "LengthButton", "SaveReportButton", "ParentsCloseButton"})
        EXPECT_EQ(reached.count(control), 1u) << control << " is out of the arrows' reach";
    // Down from the adverts, then Enter: the switch under it.
    t.press(Key::Escape);
    // Opened afresh, so the walk starts from the panel's own opening focus and not from wherever
    // the arrows ended above.
    t.open();
    t.press(Key::Down);
    ASSERT_EQ(t.focus(), "AdvertsSwitch");
    t.press(Key::Down);
    // An ASSERT, because Enter acts on whatever has the focus; on another control the checks below
    // would tell nothing about this switch.
    ASSERT_EQ(t.focus(), "RepeatsSwitch");
    t.press(Key::Enter);
    EXPECT_EQ(t.prefs.getInt(StoredKeys::kNoRepeats), 1);
    EXPECT_EQ(t.words("RepeatsSwitch"), "No repeats: on");
    t.press(Key::GamepadB);
    EXPECT_FALSE(t.isShown("ParentsSettings"));
}

// Shown, the panel keeps its controls and words apart, on its card and
// above the banner's strip.
TEST(PlaySettings, ThePanelsPartsStayApartOnTheCardAboveTheBanner) {
    Panel t;
    t.open();
    engine::GameObject& card = *t.find("ParentsSettings");
    const engine::Rect cardRect = card.getComponent<engine::RectTransform>()->screenRect();
    const engine::Rect strip = game::LayoutKit::kBannerStrip;
    EXPECT_LE(cardRect.y + cardRect.height, strip.y);
    EXPECT_GE(cardRect.y, 0);
    std::vector<engine::GameObject*> texts, buttons;
    // Walks the whole tree under the card with a stack of its own. The order of the finds is of no
    // matter, since every pair within a group is compared later.
    std::vector<engine::GameObject*> todo{&card};
    while (!todo.empty()) {
        engine::GameObject* o = todo.back();
        todo.pop_back();
        for (engine::GameObject* child : o->children()) todo.push_back(child);
        if (o->getComponent<engine::UIText>() && o->name() != "Heading") texts.push_back(o);
        if (o->getComponent<engine::UIButton>()) buttons.push_back(o);
    }
    auto rectOf = [](engine::GameObject* o) { return o->getComponent<engine::RectTransform>()->screenRect(); };
    // The comparisons are strict, so boxes that only touch do not overlap: one from x 0 to 10 and
    // one from 10 to 20 are apart.
    auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // The card's paper, inside its frame (the picture's 28, 26 to 612, 448 of 640 x 480).
    const engine::Rect paper{cardRect.x + cardRect.width * 28 / 640, cardRect.y + cardRect.height * 26 / 480,
                             cardRect.width * 584 / 640, cardRect.height * 422 / 480};
    // Texts are compared with texts and buttons with buttons, never one kind with the other.
    for (auto* group : {&texts, &buttons})
        for (std::size_t i = 0; i < group->size(); ++i) {
            const engine::Rect a = rectOf((*group)[i]);
            EXPECT_TRUE(a.x >= paper.x && a.y >= paper.y && a.x + a.width <= paper.x + paper.width &&
                        a.y + a.height <= paper.y + paper.height)
                << (*group)[i]->name() << " leaves the card's paper";
            // Starting at i + 1 takes each pair once and never sets a part against itself.
            for (std::size_t j = i + 1; j < group->size(); ++j) {
                engine::GameObject* x = (*group)[i];
                engine::GameObject* y = (*group)[j];
                if (x->parent() == y || y->parent() == x) continue; // a button's own label
                EXPECT_FALSE(overlap(a, rectOf(y))) << x->name() << " under " << x->parent()->name() << " and "
                                                    << y->name() << " under " << y->parent()->name();
            }
        }
    // Guards the loops above: had the walk found no buttons, they would have passed with nothing
    // checked.
    EXPECT_GE(buttons.size(), 6u);
}

// What the parents chose is what the next game does.
TEST(PlaySettings, TheNextGameHasTheChosenLength) {
    Panel t;
    t.open();
    t.tap("LengthButton");
    // From an unset key the first tap gives 10 and this one 15, a length that is neither the first
    // nor the last of the round.
    t.tap("LengthButton");
    ASSERT_EQ(t.words("LengthButton"), "Game length: 15");
    t.press(Key::Escape);
    // The table is set by hand in the shared state, and before the screen changes, so that the
    // game finds it there.
    t.engine.state<game::GameState>().timeTables = {7};
    t.goTo(2);
    auto* game = t.engine.findComponent<game::GameManager>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->totalQuestionsAsked->text, "/ 15");
}
