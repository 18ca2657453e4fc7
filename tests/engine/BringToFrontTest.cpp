/*
 * Checks that bringing an object to the front moves it and its children to the end of the object
 * order, and that this order decides both which object a tag search returns and which of several
 * overlapping buttons takes a press.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(BringToFront, MovesAnObjectAndItsChildrenBehindAllOthersSoTheyDrawAndPressOnTop) {
    Engine engine;
    std::string pressed;
    auto button = [&](const char* name, GameObject* parent) -> GameObject& {
        GameObject& o = engine.createObject(name);
        if (parent) o.setParent(parent, false);
        o.addComponent<RectTransform>().size = {100, 100};
        o.addComponent<UIButton>().onClick.push_back([&pressed, name] { pressed += name; });
        o.setTag("T");
        return o;
    };
    GameObject& a = button("a", nullptr);
    button("a1", &a);
    button("a2", &a);
    button("b", nullptr);
    button("c", nullptr);
    engine.bringToFront(a);
    std::string order;
    for (GameObject* o : engine.objectsInOrder()) order += o->name() + " ";
    EXPECT_EQ(order, "b c a a1 a2 ");
    // All five carry the tag and the search returns the first in order, which is b now that a has
    // moved behind it.
    EXPECT_EQ(engine.findWithTag("T")->name(), "b");
    // All five overlap: the last drawn, a2, takes the press.
    engine.input().pushPointer({PointerEvent::Kind::Down, 0, {50, 50}});
    engine.input().pushPointer({PointerEvent::Kind::Up, 0, {50, 50}});
    engine.runFrame();
    EXPECT_EQ(pressed, "a2");
}
