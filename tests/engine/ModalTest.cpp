/*
 * Checks what a modal panel keeps from the things beneath it, and how the keyboard focus moves
 * between buttons. Tests build buttons and panels on a Desk, send taps or keys one frame at a
 * time, then compare the callbacks heard and the name of the focused button. A button belongs to a
 * panel by being its child, and that decides whether input reaches it while a modal panel shows.
 * The focus is reached with arrow keys, starts unset, and is tested for where it lands first, how
 * it moves on, and what drops or keeps it when panels come and go.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRouter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Heard = std::vector<std::string>;

// Buttons that say what reached them, and panels over them.
struct Desk {
    // The engine and the list its buttons report to. The callbacks capture this, so a Desk must
    // not be moved once it has buttons.
    Engine e;
    Heard heard;

    // Without a parent the button stands on the screen itself, outside any panel. Its rectangle is
    // counted from the parent, and the tests' panels set no position.
    UIButton& button(const char* name, Rect r, GameObject* parent = nullptr, std::vector<Key> keys = {}) {
        GameObject& o = e.createObject(name);
        if (parent) o.setParent(parent);
        auto& b = o.addComponent<UIButton>();
        b.rect().position = {r.x, r.y};
        b.rect().size = {r.width, r.height};
        b.shortcuts = std::move(keys);
        const std::string n = name;
        b.onPointerDown.push_back([this, n] { heard.push_back(n + " down"); });
        b.onPointerUp.push_back([this, n] { heard.push_back(n + " up"); });
        b.onClick.push_back([this, n] { heard.push_back(n + " click"); });
        return b;
    }
    // The panel starts out shown, so a modal one takes effect as soon as it is made.
    UIPanel& panel(const char* name, bool modal) {
        auto& p = e.createObject(name).addComponent<UIPanel>();
        p.modal = modal;
        return p;
    }
    // Down and up are routed in the same frame, so no press is left open afterwards.
    void tap(Vec2 at) {
        e.input().pushPointer({PointerEvent::Kind::Down, 0, at});
        e.input().pushPointer({PointerEvent::Kind::Up, 0, at});
        e.runFrame();
    }
    // One key a frame: what a key changes, such as a panel it hides or a focus it moves, is in
    // place before the next key is routed.
    void key(Key k) {
        e.input().pushKeyPress(k);
        e.runFrame();
    }
    // Hands over what was heard and empties the list, so the next check sees only later events.
    Heard take() { return std::exchange(heard, {}); }
    // Asks the router afresh each time. "none" stands for no focus, so no button may bear that
    // name.
    std::string focus() {
        UIButton* f = e.ui().focused();
        return f ? f->gameObject().name() : "none";
    }
};

// The name becomes the test's suffix, so GoogleTest needs it unique and free of spaces.
struct TapCase {
    const char* name;
    bool modal;
    bool panelShown;
    Vec2 at;
    Heard expected;
};

class TapUnderAPanel : public ::testing::TestWithParam<TapCase> {};

} // namespace

// "under" fills the corner; the panel's one button "ok" sits over part of it.
TEST_P(TapUnderAPanel, ReachesOnlyWhatTheModalRuleAllows) {
    const TapCase& c = GetParam();
    Desk d;
    d.button("under", {0, 0, 400, 400});
    UIPanel& p = d.panel("panel", c.modal);
    // Covers 100..200 each way, inside the 0..400 of "under", so a tap there lies on both buttons.
    d.button("ok", {100, 100, 100, 100}, &p.gameObject());
    p.gameObject().setActive(c.panelShown);
    d.tap(c.at);
    EXPECT_EQ(d.heard, c.expected);
}

// (50, 50) lies on "under" alone and (150, 150) on both. The modal rule shows only at the first:
// "ok" wins the second anyway, being made later.
INSTANTIATE_TEST_SUITE_P(
    Modal, TapUnderAPanel,
    ::testing::Values(TapCase{"ModalBlocksWhatIsUnder", true, true, {50, 50}, {}},
                      TapCase{"ModalOwnButtonWorks", true, true, {150, 150}, {"ok down", "ok up", "ok click"}},
                      TapCase{"HiddenModalChangesNothing", true, false, {50, 50}, {"under down", "under up", "under click"}},
                      TapCase{"NonModalChangesNothing", false, true, {50, 50}, {"under down", "under up", "under click"}},
                      TapCase{"NonModalOwnButtonWorks", false, true, {150, 150}, {"ok down", "ok up", "ok click"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Modal, ShortcutsOutsideTheModalPanelGoNowhere) {
    Desk d;
    UIPanel& p = d.panel("panel", true);
    d.button("inside", {500, 500, 100, 100}, &p.gameObject(), {Key::Enter});
    // Made later, so it would be the topmost shortcut owner without the rule.
    d.button("outside", {0, 0, 100, 100}, nullptr, {Key::Enter, Key::GamepadX});
    d.key(Key::Enter);
    // No button in the panel lists this key, and the press is dropped rather than handed to
    // "outside".
    d.key(Key::GamepadX);
    EXPECT_EQ(d.take(), (Heard{"inside down", "inside up", "inside click"}));
    // The flag counts at the time of the key press, so clearing it is enough; the panel is still
    // shown when "outside" gets Enter.
    p.modal = false;
    d.key(Key::Enter);
    EXPECT_EQ(d.take(), (Heard{"outside down", "outside up", "outside click"}));
}

TEST(Modal, EscapeAndBGoBackOnTheTopmostOfTwoModalPanelsOnly) {
    Desk d;
    d.button("quit", {0, 0, 100, 100}, nullptr, {Key::Escape, Key::GamepadB});
    UIPanel& lower = d.panel("lower", true);
    UIButton& close = d.button("close", {200, 200, 50, 50}, &lower.gameObject());
    close.onClick.push_back([&] { lower.gameObject().setActive(false); });
    // Going back presses this button for real, so its own onClick hides the panel. It lists no
    // shortcut, and needs none for Escape or B.
    lower.setBackButton(close);
    UIPanel& upper = d.panel("upper", true);
    int upperBacks = 0;
    // Here going back calls a function instead, so no button reports anything.
    upper.onBack = [&] {
        ++upperBacks;
        upper.gameObject().setActive(false);
    };
    d.key(Key::Escape);
    EXPECT_EQ(upperBacks, 1);
    // One key goes back one level: hiding the upper panel must not let the same Escape reach the
    // lower one.
    EXPECT_TRUE(lower.shown());
    EXPECT_TRUE(d.take().empty());
    // With the upper panel gone, the lower one is topmost and takes the key. "quit" lists B as
    // well but lies beneath a modal panel.
    d.key(Key::GamepadB);
    EXPECT_FALSE(lower.shown());
    EXPECT_EQ(d.take(), (Heard{"close down", "close up", "close click"}));
    d.key(Key::Escape); // nothing modal is left: Escape is a shortcut again
    EXPECT_EQ(d.take(), (Heard{"quit down", "quit up", "quit click"}));
    EXPECT_EQ(upperBacks, 1);
}

TEST(Modal, WithoutABackActionEscapeIsTheModalPanelsOwnShortcut) {
    Desk d;
    d.button("quit", {0, 0, 100, 100}, nullptr, {Key::Escape});
    UIPanel& p = d.panel("panel", true);
    d.key(Key::Escape);
    EXPECT_TRUE(d.take().empty()) << "swallowed, not passed beneath";
    // The panel has no back action, so Escape goes through the usual search for a shortcut,
    // limited to the panel's own buttons.
    d.button("cancel", {300, 300, 100, 100}, &p.gameObject(), {Key::Escape});
    d.key(Key::Escape);
    EXPECT_EQ(d.take(), (Heard{"cancel down", "cancel up", "cancel click"}));
}

TEST(Modal, AButtonHeldBeforeThePanelShowedIsLetGoWithoutAClick) {
    Desk d;
    d.button("left", {0, 600, 100, 100});
    d.e.input().pushPointer({PointerEvent::Kind::Down, 1, {50, 650}});
    d.e.runFrame();
    // Shown while finger 1 still holds "left". The finger lifts over the button, which would be a
    // click without the panel; the button only gets its up, so it doesn't stay pressed.
    d.panel("pause", true);
    d.e.input().pushPointer({PointerEvent::Kind::Up, 1, {50, 650}});
    d.e.runFrame();
    EXPECT_EQ(d.heard, (Heard{"left down", "left up"}));
}

TEST(Modal, AxesAndHeldKeysReadNeutralWhileItShows) {
    Desk d;
    // Set before the panel exists and not touched again. The panel hides the values from readers
    // but doesn't erase them, so both are back once it is hidden.
    d.e.input().setAxis("Horizontal", 1);
    d.e.input().setKeyHeld(Key::Space, true);
    UIPanel& p = d.panel("pause", true);
    d.e.runFrame();
    EXPECT_EQ(d.e.input().axis("Horizontal"), 0.f);
    EXPECT_FALSE(d.e.input().keyHeld(Key::Space));
    p.gameObject().setActive(false);
    d.e.runFrame();
    EXPECT_EQ(d.e.input().axis("Horizontal"), 1.f);
    EXPECT_TRUE(d.e.input().keyHeld(Key::Space));
}

namespace {

// The keys are pressed in order, a frame apart; expected is the focused button's name, or "none".
struct FocusCase {
    const char* name;
    std::vector<Key> keys;
    const char* expected;
};

class FocusMoves : public ::testing::TestWithParam<FocusCase> {};

} // namespace

// Centres:  a(100,100)  b(300,100)  c(500,100)
//           d(100,300)              e(500,320)
// A button in the arrow's beam (overlapping the focused one across the
// arrow) goes first; failing one, the nearest in the half-plane: from b, d
// (283 away) is nearer below than e (297).
TEST_P(FocusMoves, ToTheNearestCentreInTheArrowsHalfPlaneAndStopsAtTheEdge) {
    Desk d;
    UIPanel& p = d.panel("panel", true);
    // x and y are corners; with sides of 100, adding 50 gives the centres listed above.
    for (auto [n, x, y] : {std::tuple{"a", 50.f, 50.f}, {"b", 250.f, 50.f}, {"c", 450.f, 50.f}, {"d", 50.f, 250.f},
                           {"e", 450.f, 270.f}})
        d.button(n, {x, y, 100, 100}, &p.gameObject());
    // Its centre is (300, 300), straight below b, so it would win the move down from b if the
    // panel did not shut it out.
    d.button("outside", {250, 250, 100, 100}); // nearest to many, but beneath the panel
    for (Key k : GetParam().keys) d.key(k);
    EXPECT_EQ(d.focus(), GetParam().expected);
    EXPECT_TRUE(d.heard.empty()) << "moving the focus presses nothing";
}

// The first arrow only places the focus, on "a" whichever way it points, so most paths begin with
// Up to get there. DpadToo runs a, b, c, back to b, then d.
INSTANTIATE_TEST_SUITE_P(
    Modal, FocusMoves,
    ::testing::Values(FocusCase{"NoArrowNoFocus", {}, "none"}, FocusCase{"FirstArrowTakesTheTopLeft", {Key::Down}, "a"},
                      FocusCase{"Right", {Key::Up, Key::Right}, "b"},
                      FocusCase{"DownFromBPicksTheNearer", {Key::Up, Key::Right, Key::Down}, "d"},
                      FocusCase{"RightAlongTheRow", {Key::Up, Key::Right, Key::Right}, "c"},
                      FocusCase{"StopsAtTheTopEdge", {Key::Up, Key::Up}, "a"},
                      FocusCase{"StopsAtTheRightEdge", {Key::Up, Key::Right, Key::Right, Key::Right}, "c"},
                      FocusCase{"DownFromCIsStraightDown", {Key::Up, Key::Right, Key::Right, Key::Down}, "e"},
                      // d, in e's row, goes before b, nearer but above it.
                      FocusCase{"LeftFromEGoesAlongTheRow", {Key::Up, Key::Right, Key::Right, Key::Down, Key::Left}, "d"},
                      FocusCase{"DpadToo", {Key::DpadDown, Key::DpadRight, Key::DpadRight, Key::DpadLeft, Key::DpadDown}, "d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Modal, EnterAndAPressTheFocusedButtonElseTheyAreShortcuts) {
    Desk d;
    UIPanel& p = d.panel("panel", true);
    d.button("yes", {100, 100, 100, 100}, &p.gameObject());
    d.button("no", {300, 100, 100, 100}, &p.gameObject(), {Key::Enter});
    // Enter therefore goes to the button that lists it.
    d.key(Key::Enter); // nothing has the focus yet
    EXPECT_EQ(d.take(), (Heard{"no down", "no up", "no click"}));
    // The first arrow lands on the top left button, "yes". From then on Enter presses it although
    // "no" still lists Enter, and A presses it although no button lists A.
    d.key(Key::Left);
    d.key(Key::Enter);
    d.key(Key::GamepadA);
    EXPECT_EQ(d.take(), (Heard{"yes down", "yes up", "yes click", "yes down", "yes up", "yes click"}));
}

TEST(Focus, ArrowsAreLeftForSteeringUnlessAPanelAsksForThem) {
    Desk d;
    d.button("a", {100, 100, 100, 100}, nullptr, {Key::Enter});
    d.button("b", {300, 100, 100, 100});
    // Stands for a game being steered: with no panel asking for the focus, the arrows must leave
    // both focus and axis alone.
    d.e.input().setAxis("Horizontal", -1);
    d.key(Key::Left);
    d.key(Key::Right);
    EXPECT_EQ(d.focus(), "none");
    EXPECT_EQ(d.e.input().axis("Horizontal"), -1.f);
    d.key(Key::Enter);
    EXPECT_EQ(d.take(), (Heard{"a down", "a up", "a click"})) << "Enter stays a shortcut";
    // A non-modal panel that asks for the focus opens the whole screen to it.
    d.panel("screen", false).keyboardFocus = true;
    // Lands on "a"; the second Right moves to "b". Neither is a child of the panel, yet both can
    // be reached. Enter then goes to "b", ahead of the shortcut on "a".
    d.key(Key::Right);
    d.key(Key::Right);
    d.key(Key::Enter);
    EXPECT_EQ(d.take(), (Heard{"b down", "b up", "b click"}));
}

TEST(Focus, AModalPanelDropsAFocusBeneathIt) {
    Desk d;
    d.panel("screen", false).keyboardFocus = true;
    d.button("under", {100, 100, 100, 100});
    d.key(Key::Down);
    ASSERT_EQ(d.focus(), "under");
    UIPanel& p = d.panel("dialog", true);
    d.button("ok", {500, 500, 100, 100}, &p.gameObject());
    // Read before another frame has run, so the focus must be gone as soon as the dialog covers
    // its button.
    EXPECT_EQ(d.focus(), "none");
    // Reaches neither button: "under" is covered, and "ok" has no focus yet and lists no shortcut.
    d.key(Key::Enter);
    EXPECT_TRUE(d.take().empty());
    d.key(Key::Down);
    EXPECT_EQ(d.focus(), "ok");
}

// A panel may name its main action as where the focus starts: the first
// arrow lands there, whatever lies above or to the left of it.
TEST(Focus, TheFirstArrowLandsOnThePanelsFirstFocus) {
    Desk d;
    UIPanel& screen = d.panel("screen", false);
    screen.keyboardFocus = true;
    d.button("corner", {10, 10, 50, 50});
    // Its centre (600, 400) is below and to the right of the corner button's (35, 35), so without
    // the call that follows the first arrow would land on "corner".
    UIButton& play = d.button("play", {500, 300, 200, 200});
    screen.setFirstFocus(play);
    d.key(Key::Down);
    EXPECT_EQ(d.focus(), "play");
    d.key(Key::Up);
    EXPECT_EQ(d.focus(), "corner") << "from there the arrows walk as usual";
    // A modal panel's own first focus wins while it shows.
    UIPanel& card = d.panel("card", true);
    UIButton& close = d.button("close", {900, 50, 50, 50}, &card.gameObject());
    d.button("other", {800, 400, 50, 50}, &card.gameObject());
    card.setFirstFocus(close);
    // The card covers "corner" and drops its focus, so this counts as a first arrow again. It goes
    // by the card's first focus, not by the screen's.
    d.key(Key::Left);
    EXPECT_EQ(d.focus(), "close");
}

namespace {

// One way of hiding and showing the card. The function gets both objects and uses the one it
// needs.
struct ShowAgainCase {
    const char* name;
    // Hides the card and shows it again, by way of its own object or its parent's.
    std::function<void(Desk&, GameObject& card, GameObject& holder)> hideAndShow;
};

// GoogleTest finds this by its name and the parameter's namespace and prints the case's name;
// otherwise it would dump the struct's bytes.
void PrintTo(const ShowAgainCase& c, std::ostream* os) { *os << c.name; }

class ACardShownAgain : public ::testing::TestWithParam<ShowAgainCase> {};

} // namespace

// A card whose focus was walked off its first focus, hidden and shown again,
// starts as it did the first time: no ring, Enter is its shortcut, and the
// first arrow lands on the first focus.
TEST_P(ACardShownAgain, StartsOnItsFirstFocusAgain) {
    Desk d;
    UIPanel& holder = d.panel("holder", false);
    UIPanel& card = d.panel("card", true);
    // Makes the card a child, so hiding the holder hides the card without touching the card's own
    // active flag.
    card.gameObject().setParent(&holder.gameObject());
    UIButton& resume = d.button("resume", {500, 200, 100, 100}, &card.gameObject(), {Key::Enter});
    d.button("music", {380, 400, 100, 100}, &card.gameObject());
    d.button("effects", {600, 400, 100, 100}, &card.gameObject());
    card.setFirstFocus(resume);
    // The first arrow lands on "resume", centre (550, 250). Down from there finds no button
    // overlapping it sideways, so the nearest centre wins: "effects" at (650, 450) is about 224
    // away, "music" at (430, 450) about 233.
    d.key(Key::Right);
    d.key(Key::Down);
    ASSERT_EQ(d.focus(), "effects");
    GetParam().hideAndShow(d, card.gameObject(), holder.gameObject());
    ASSERT_TRUE(card.shown());
    // The old focus on "effects" must be gone. If it had stayed, the Enter below would press
    // "effects" instead of going to the shortcut on "resume".
    EXPECT_EQ(d.focus(), "none");
    d.take();
    d.key(Key::Enter);
    EXPECT_EQ(d.take(), (Heard{"resume down", "resume up", "resume click"}));
    d.key(Key::Right);
    EXPECT_EQ(d.focus(), "resume");
}

INSTANTIATE_TEST_SUITE_P(
    Focus, ACardShownAgain,
    ::testing::Values(ShowAgainCase{"HiddenForAFrame",
                                    [](Desk& d, GameObject& card, GameObject&) {
                                        card.setActive(false);
                                        // Lets one frame be routed while the card is hidden.
                                        d.e.runFrame();
                                        card.setActive(true);
                                    }},
                      // No routing ever saw it hidden.
                      ShowAgainCase{"HiddenAndShownInOneGo",
                                    [](Desk&, GameObject& card, GameObject&) {
                                        // With no frame between the two calls, a check made only
                                        // while routing would find the card shown both times and
                                        // keep the old focus.
                                        card.setActive(false);
                                        card.setActive(true);
                                    }},
                      ShowAgainCase{"ItsHolderHidden",
                                    [](Desk& d, GameObject&, GameObject& holder) {
                                        // The card's own flag stays set throughout; only its
                                        // parent's state changes.
                                        holder.setActive(false);
                                        d.e.runFrame();
                                        holder.setActive(true);
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Covered is not hidden: a screen's focus under a card that came and went is
// where the player left it.
TEST(Focus, AScreensFocusOutlivesACardOverIt) {
    Desk d;
    d.panel("screen", false).keyboardFocus = true;
    d.button("play", {100, 100, 100, 100});
    // Despite its name it has no parent and lies on the screen, beneath the card made later.
    d.button("card button", {300, 100, 100, 100});
    d.key(Key::Down);
    d.key(Key::Right);
    ASSERT_EQ(d.focus(), "card button");
    UIPanel& card = d.panel("card", true);
    d.button("close", {500, 500, 100, 100}, &card.gameObject());
    // Routes one frame with the card in place, so the focus has really been covered before it
    // comes back.
    d.e.runFrame();
    card.gameObject().setActive(false);
    d.e.runFrame();
    EXPECT_EQ(d.focus(), "card button");
}
