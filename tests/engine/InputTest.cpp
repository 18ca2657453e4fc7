/*
 * Checks how queued pointer and key events turn into down, up and click callbacks on buttons.
 * Tests place buttons on a Pad, push events, run a frame to have them routed, and compare the list
 * of callbacks heard with the expected one. Presses are followed per finger, so the tests mix
 * fingers, slide off, remove a held button and leave out a release. Others cover which of several
 * overlapping buttons wins, rectangles relative to a parent, labels that widen a button's press
 * area, and shortcut keys. One test uses an Input alone, without an engine, for axes and held
 * keys.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An engine with buttons that report into one list. The callbacks capture this, so a Pad must stay
// where it was built.
struct Pad {
    Engine e;
    std::vector<std::string> heard;
    // The rectangle's x and y are its corner with the smallest coordinates. Buttons made later lie
    // on top of earlier ones.
    UIButton& make(const char* name, Rect r) {
        GameObject& o = e.createObject(name);
        auto& b = o.addComponent<UIButton>();
        b.rect().position = {r.x, r.y};
        b.rect().size = {r.width, r.height};
        // Copied into a string that the callbacks own, so they don't depend on the caller's
        // pointer.
        const std::string n = name;
        b.onPointerDown.push_back([this, n] { heard.push_back(n + " down"); });
        b.onPointerUp.push_back([this, n] { heard.push_back(n + " up"); });
        b.onClick.push_back([this, n] { heard.push_back(n + " click"); });
        return b;
    }
    // Only queues the event; callbacks come with the next runFrame. The finger number ties a later
    // up to this down.
    void down(int finger, Vec2 at) { e.input().pushPointer({PointerEvent::Kind::Down, finger, at}); }
    void up(int finger, Vec2 at) { e.input().pushPointer({PointerEvent::Kind::Up, finger, at}); }
};

} // namespace

TEST(PointerRouting, HoldOneButtonWhileTappingAnother) {
    Pad p;
    p.make("left", {0, 600, 100, 100});
    p.make("jump", {1100, 600, 100, 100});
    p.down(1, {50, 650});
    p.e.runFrame();
    // Finger 2 presses and lets go within one frame while finger 1 is still down from the frame
    // before. Its release must end only its own press, so "left up" waits for finger 1.
    p.down(2, {1150, 650});
    p.up(2, {1150, 650});
    p.e.runFrame();
    p.up(1, {50, 650});
    p.e.runFrame();
    EXPECT_EQ(p.heard, (std::vector<std::string>{"left down", "jump down", "jump up", "jump click", "left up",
                                                 "left click"}));
}

TEST(PointerRouting, ReleaseOutsideIsAnUpWithoutAClick) {
    Pad p;
    p.make("right", {100, 600, 100, 100});
    // Inside the button, which spans 100..200 x 600..700; the release at (400, 300) is not. The
    // button still hears the up, since it owns the press, but no click.
    p.down(0, {150, 650});
    p.up(0, {400, 300}); // the finger slid off
    p.e.runFrame();
    EXPECT_EQ(p.heard, (std::vector<std::string>{"right down", "right up"}));
}

TEST(PointerRouting, TopmostActiveInteractableButtonGetsThePress) {
    Pad p;
    p.make("under", {0, 0, 200, 200});
    UIButton& over = p.make("over", {50, 50, 100, 100});
    // (100, 100) lies in both buttons, and "over" was made later.
    p.down(0, {100, 100});
    p.up(0, {100, 100});
    p.e.runFrame();
    // A button that can't be used doesn't block the one beneath: the same tap now reaches "under".
    over.interactable = false;
    p.down(0, {100, 100});
    p.up(0, {100, 100});
    p.e.runFrame();
    // Made usable again so that the next tap tests inactivity alone.
    over.interactable = true;
    over.gameObject().setActive(false);
    p.down(0, {100, 100});
    p.up(0, {100, 100});
    p.e.runFrame();
    p.down(0, {500, 500}); // on no button at all
    p.up(0, {500, 500});
    p.e.runFrame();
    EXPECT_EQ(p.heard, (std::vector<std::string>{"over down", "over up", "over click", "under down", "under up",
                                                 "under click", "under down", "under up", "under click"}));
}

TEST(PointerRouting, ChildRectsAreRelativeToTheirParent) {
    Pad p;
    GameObject& panel = p.e.createObject("panel");
    panel.addComponent<RectTransform>().position = {400, 200};
    UIButton& close = p.make("close", {10, 10, 50, 50});
    // The position set before parenting now counts from the panel: 400 + 10 and 200 + 10 give the
    // corner (410, 210). The tap at (420, 220) would miss the button's old place, 10..60 each way.
    close.gameObject().setParent(&panel);
    EXPECT_EQ(close.rect().screenRect(), (Rect{410, 210, 50, 50}));
    p.down(0, {420, 220});
    p.up(0, {420, 220});
    p.e.runFrame();
    EXPECT_EQ(p.heard.back(), "close click");
}

// A caption beside an icon is part of the button it names; a label that is
// hidden, not under the button, or under a button of its own is not.
TEST(PointerRouting, TheLabelsUnderAButtonArePartOfItsPressArea) {
    Pad p;
    // Makes a text object with its own rectangle, relative to the parent if there is one. No
    // callbacks are attached; a press on it can be heard only through a button.
    auto label = [&](const char* name, GameObject* parent, Rect r) -> GameObject& {
        GameObject& o = p.e.createObject(name);
        if (parent) o.setParent(parent, false);
        auto& t = o.addComponent<UIText>();
        t.text = name;
        t.rect().position = {r.x, r.y};
        t.rect().size = {r.width, r.height};
        return o;
    };
    UIButton& reset = p.make("reset", {100, 100, 50, 50});
    GameObject& group = p.e.createObject("group");
    group.setParent(&reset.gameObject(), false);
    // Shifts the caption below it: 100 + 60 puts its left edge at 160, clear of the icon, which
    // ends at 150.
    group.addComponent<RectTransform>().position = {60, 0};
    label("caption", &group, {0, 0, 150, 50});        // 160..310 x 100..150, two levels down
    label("hint", &reset.gameObject(), {0, 60, 50, 20}).setActive(false); // 100..150 x 160..180
    label("beside", nullptr, {100, 300, 150, 50});    // not the button's
    UIButton& inner = p.make("inner", {0, 200, 40, 40}); // 100..140 x 300..340 under reset
    inner.gameObject().setParent(&reset.gameObject(), false);
    label("innerCaption", &inner.gameObject(), {50, 0, 60, 40}); // 150..210 x 300..340
    struct Case {
        Vec2 down, up;
        std::vector<std::string> heard;
    };
    // (200, 320) lies on innerCaption and also on "beside". The loose label takes nothing away
    // from "inner", and "reset", further up the tree, hears nothing either. At (230, 320)
    // innerCaption has ended, at 210.
    const Case cases[] = {
        {{200, 120}, {200, 120}, {"reset down", "reset up", "reset click"}},
        {{120, 120}, {300, 140}, {"reset down", "reset up", "reset click"}}, // slid from the icon onto its word
        {{200, 120}, {600, 120}, {"reset down", "reset up"}},                // slid off
        {{120, 170}, {120, 170}, {}},                                        // a hidden label
        {{200, 320}, {200, 320}, {"inner down", "inner up", "inner click"}},
        {{230, 320}, {230, 320}, {}}, // on "beside" only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.down.x) + "," + std::to_string(c.down.y));
        // The cases share one Pad. Every one of them ends with a release, so only the list has to
        // be emptied.
        p.heard.clear();
        p.down(0, c.down);
        p.up(0, c.up);
        p.e.runFrame();
        EXPECT_EQ(p.heard, c.heard);
    }
}

TEST(PointerRouting, AButtonRemovedWhileHeldIsForgotten) {
    Pad p;
    UIButton& b = p.make("gone", {0, 0, 100, 100});
    p.down(0, {10, 10});
    p.e.runFrame();
    // The button goes while finger 0 still holds it. It hears neither an up at its removal nor one
    // at the later release.
    p.e.destroy(b.gameObject());
    p.e.runFrame();
    p.up(0, {10, 10});
    p.e.runFrame(); // must not reach the removed button
    EXPECT_EQ(p.heard, (std::vector<std::string>{"gone down"}));
}

TEST(InputState, AxesAndKeys) {
    Input in;
    // An axis that was never set reads as 0, and a key as not held.
    EXPECT_EQ(in.axis("Horizontal"), 0.f);
    in.setAxis("Horizontal", -3.f);
    EXPECT_EQ(in.axis("Horizontal"), -1.f) << "clamped to -1..1";
    EXPECT_FALSE(in.keyHeld(Key::Space));
    in.setKeyHeld(Key::Space, true);
    EXPECT_TRUE(in.keyHeld(Key::Space));
}

TEST(PointerRouting, ShortcutKeysPressTheTopmostButtonThatListsThem) {
    Pad p;
    UIButton& jump = p.make("jump", {1100, 600, 100, 100});
    jump.shortcuts = {Key::GamepadA};
    UIButton& back = p.make("back", {0, 0, 100, 100});
    back.shortcuts = {Key::GamepadB, Key::Escape};
    // One key press gives the whole down, up and click without a release event. Keys are handled
    // in the order pushed, so "back" comes before "jump" although it was made later.
    p.e.input().pushKeyPress(Key::Escape);
    p.e.input().pushKeyPress(Key::GamepadA);
    p.e.input().pushKeyPress(Key::GamepadX); // bound to nothing
    p.e.runFrame();
    // A hidden button's shortcuts are dead: the B press that follows adds nothing to the list.
    back.gameObject().setActive(false);
    p.e.input().pushKeyPress(Key::GamepadB);
    p.e.runFrame();
    EXPECT_EQ(p.heard, (std::vector<std::string>{"back down", "back up", "back click", "jump down", "jump up",
                                                 "jump click"}));
}

// A pointer that goes down again without having come up lost its release
// (the mouse let go outside the window, a touch the system dropped): the
// first press ends there, without a click, and the new one is the one its
// next release ends, so that click is not swallowed and nothing stays held.
TEST(PointerRouting, ADownWithoutAnUpBeforeItEndsTheFirstPress) {
    struct Case {
        const char* label;
        Vec2 second; // where the pointer goes down again
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"on another button", {1150, 650}, {"left down", "left up", "jump down", "jump up", "jump click"}},
        {"on the same button", {50, 650}, {"left down", "left up", "left down", "left up", "left click"}},
        {"on no button", {600, 100}, {"left down", "left up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new Pad for each case, since the last part leaves two buttons held.
        Pad p;
        UIButton& left = p.make("left", {0, 600, 100, 100});
        UIButton& jump = p.make("jump", {1100, 600, 100, 100});
        p.down(0, {50, 650});
        p.e.runFrame();
        // The same pointer goes down again with no up between. On another button, this gives "left
        // up" without a click and then "jump down"; the release that follows completes the click
        // on "jump".
        p.down(0, c.second);
        p.e.runFrame();
        p.up(0, c.second);
        p.e.runFrame();
        EXPECT_EQ(p.heard, c.heard);
        EXPECT_FALSE(left.isPressed());
        EXPECT_FALSE(jump.isPressed());
        // Other pointers keep their presses.
        p.heard.clear();
        // Finger 1 holds "left" while pointer 0, the one that lost its release before, presses
        // "jump". Neither press may end the other.
        p.down(1, {50, 650});
        p.down(0, {1150, 650});
        p.e.runFrame();
        EXPECT_TRUE(left.isPressed());
        EXPECT_EQ(p.heard, (std::vector<std::string>{"left down", "jump down"}));
    }
}
