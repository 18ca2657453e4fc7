// The engine's lists of what to draw against the walk they stand in for:
// every live object in objectsInOrder(), its components in their order. The
// README's pictures check the drawing itself; these check the order through
// the moves that change it.
#include "engine/core/Engine.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds the expected list the slow way, with a dynamic_cast on each component, so it depends only
// on objectsInOrder() and components() and also takes in classes derived from T.
template <class T>
std::vector<T*> walked(const Engine& engine) {
    std::vector<T*> found;
    for (GameObject* o : engine.objectsInOrder())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
}

struct Step {
    std::string what;
    std::function<void(Engine&)> apply;
};

// Returns the first match in object order. A missing name throws, which ends the test with an
// error instead of handing the step a bad reference.
GameObject& named(Engine& engine, const std::string& name) {
    for (GameObject* o : engine.objectsInOrder())
        if (o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
}

} // namespace

TEST(DrawOrder, ListsFollowTheObjectsAndTheirComponentsThroughEveryMove) {
    const std::vector<Step> steps = {
        {"three sprites",
         [](Engine& e) {
             for (const char* name : {"A", "B", "C"}) e.createObject(name).addComponent<SpriteRenderer>();
         }},
        {"a second sprite on the oldest object, after the others",
         [](Engine& e) { named(e, "A").addComponent<SpriteRenderer>(); }},
        {"the oldest brought to the front", [](Engine& e) { e.bringToFront(named(e, "A")); }},
        {"a child, then its parent to the front",
         [](Engine& e) {
             GameObject& child = e.createObject("D");
             child.addComponent<SpriteRenderer>();
             child.setParent(&named(e, "B"));
             e.bringToFront(named(e, "B"));
         }},
        {"one destroyed and gone at the frame's end",
         [](Engine& e) {
             e.destroy(named(e, "C"));
             // destroy() only marks C; the lists lose it when this frame ends.
             e.runFrame();
         }},
        {"UI: an image whose RectTransform comes with it, a button on an older object",
         [](Engine& e) {
             e.createObject("Image").addComponent<UIImage>();
             // Old has its RectTransform before Newer exists and gets its button afterwards; the
             // late addition must not move Old behind Newer.
             GameObject& old = e.createObject("Old");
             old.addComponent<RectTransform>();
             e.createObject("Newer").addComponent<RectTransform>();
             old.addComponent<UIButton>();
         }},
        {"an inactive object stays listed; the drawing skips it",
         [](Engine& e) {
             GameObject& hidden = e.createObject("Hidden");
             hidden.addComponent<SpriteRenderer>();
             hidden.addComponent<RectTransform>();
             hidden.setActive(false);
         }},
        {"the old UI object to the front", [](Engine& e) { e.bringToFront(named(e, "Old")); }},
    };
    Engine engine;
    // The steps build on each other in one engine, so their order matters. Comparing after each
    // one shows which move broke a list, and since the elements are pointers, A's two sprites are
    // told apart.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(engine);
        EXPECT_EQ(engine.spriteRenderers(), walked<SpriteRenderer>(engine));
        EXPECT_EQ(engine.rectTransforms(), walked<RectTransform>(engine));
    }
    // The sprites by owner as the steps change them: A B C, then A A B C, B C A A, C A A B D, A A
    // B D, and at last Hidden behind those four.
    EXPECT_EQ(engine.spriteRenderers().size(), 5u) << "A twice, B, D and Hidden";
}
