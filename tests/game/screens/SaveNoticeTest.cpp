#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/UIText.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoreNotice.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Title {
    Engine engine;
    explicit Title(std::string notice) {
        engine.state<game::StoreNotice>().text = std::move(notice);
        // The tutorial has been seen: its page would lie over the notice.
        engine.prefs().setInt(game::StoredKeys::kTutorial, 1);
        game::registerScreens(engine);
        engine.startScreen(0);
        engine.runFrame();
    }
    GameObject* panel() const {
        for (GameObject* o : engine.objectsInOrder())
            if (o->name() == "SaveNotice") return o;
        return nullptr;
    }
    // A press and release where a finger would tap, in reference pixels.
    void tap(Vec2 at) {
        engine.input().pushPointer({PointerEvent::Kind::Down, 1, at});
        engine.runFrame();
        engine.input().pushPointer({PointerEvent::Kind::Up, 1, at});
        engine.runFrame();
    }
};

// The panel's OK button, centred at the panel's {190, 272, 100, 70} from its corner at (20, 290).
constexpr Vec2 kOkButton{20 + 240, 290 + 307};

} // namespace

TEST(SaveNotice, ShowsWhatTheRunHasToSayUntilDismissed) {
    Title t("The saved progress was damaged, so the game started afresh.");
    GameObject* panel = t.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    GameObject* text = panel->findChild("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<UIText>()->text, "The saved progress was damaged, so the game started afresh.");

    t.tap(kOkButton);
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(t.engine.currentScreen(), 0u) << "the tap reached only the notice";

    // Back on the title later in the same run, the notice stays away.
    t.engine.loadScreen(std::size_t(1));
    t.engine.runFrame();
    t.engine.loadScreen(std::size_t(0));
    t.engine.runFrame();
    ASSERT_NE(t.panel(), nullptr);
    EXPECT_FALSE(t.panel()->activeInHierarchy());
}

TEST(SaveNotice, StaysHiddenWhenAllIsWell) {
    Title t("");
    ASSERT_NE(t.panel(), nullptr);
    EXPECT_FALSE(t.panel()->activeInHierarchy());
}

// Escape and the pad's B dismiss the notice, and never quit.
TEST(SaveNotice, EscapeOrBDismissesIt) {
    for (Key back : {Key::Escape, Key::GamepadB}) {
        Title t("The saved progress was damaged, so the game started afresh.");
        ASSERT_TRUE(t.panel()->activeInHierarchy());
        t.engine.input().pushKeyPress(back);
        t.engine.runFrame();
        EXPECT_FALSE(t.panel()->activeInHierarchy());
        EXPECT_FALSE(t.engine.quitRequested());
    }
}

// The report card opens over the notice: Escape closes the card first, and
// the notice's button cannot be pressed through the card.
TEST(SaveNotice, LiesUnderTheReportCard) {
    Title t("The saved progress was damaged, so the game started afresh.");
    GameObject* card = nullptr;
    for (GameObject* o : t.engine.objectsInOrder())
        if (o->name() == "ReportCard") card = o;
    ASSERT_NE(card, nullptr);
    t.tap({1185, 645}); // the report card button
    ASSERT_TRUE(card->activeInHierarchy());
    t.tap(kOkButton);
    EXPECT_TRUE(t.panel()->activeInHierarchy()) << "the card covers the notice's button";
    t.engine.input().pushKeyPress(Key::Escape);
    t.engine.runFrame();
    EXPECT_FALSE(card->activeInHierarchy());
    EXPECT_TRUE(t.panel()->activeInHierarchy());
}
