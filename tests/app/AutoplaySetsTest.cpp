// The autoplayer and the strategy sets: it never opens the sets' panel on
// its own, and a panel a stray press opened is closed and the autoplayer's
// own tables played.
#include "app/autoplay/Autoplayer.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Starts an engine on the selection screen with an autoplayer set to tables 3 and 7, then runs one
// frame so that the tests can look up objects. Screens are registered before a position is asked
// for by name. The engine holds a pointer to prefs, which the destructor takes back before the
// members go.
struct Selection {
    engine::MemoryPrefs prefs;
    engine::Engine engine;

    Selection() {
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        app::Autoplayer::Settings s;
        s.seed = 3;
        s.tables = {3, 7};
        engine.setInputSource(std::make_unique<app::Autoplayer>(s));
        engine.startScreen(*engine.screenPosition(game::kSelectQuestionsScreen));
        engine.runFrame();
    }
    ~Selection() { engine.setPrefs(nullptr); }
    // Inactive objects are found too, which lets the test get hold of the panel while it is
    // closed. Gives null when no live object has the name.
    engine::GameObject* find(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && !o->isPendingDestroy()) return o;
        return nullptr;
    }
    bool onGame() { return engine.currentScreen() == *engine.screenPosition(game::kGameScreen); }
    // Frames until the game screen, the sets' panel never seen open.
    int framesToTheGame(bool& panelSeen) {
        // Stops after 3000 frames if the game is never reached, so callers check onGame()
        // afterwards. panelSeen is only ever raised, never cleared, and must start false.
        int frames = 0;
        for (; !onGame() && frames < 3000; ++frames) {
            engine.runFrame();
            if (engine::GameObject* p = find("StrategySets")) panelSeen = panelSeen || p->activeInHierarchy();
        }
        return frames;
    }
};

} // namespace

TEST(AutoplaySets, NeverOpensTheSetsAndClosesThemWhenAStrayPressDid) {
    for (bool strayPress : {false, true}) {
        SCOPED_TRACE(strayPress ? "the panel opened under it" : "left to itself");
        // A new engine and store for each pass, so nothing from the first reaches the second.
        Selection r;
        if (strayPress) {
            engine::GameObject* panel = r.find("StrategySets");
            ASSERT_NE(panel, nullptr);
            panel->setActive(true);
        }
        bool panelSeen = false;
        const int frames = r.framesToTheGame(panelSeen);
        ASSERT_TRUE(r.onGame()) << "still on the selection after " << frames << " frames";
        if (!strayPress) {
            // Checked only when left to itself, since in the other pass the test opened the panel.
            EXPECT_FALSE(panelSeen);
        }
        EXPECT_EQ(r.engine.state<game::GameState>().timeTables, (std::vector<int>{3, 7}));
        // With no facts singled out and no tip, the game began from the plain tables and not from
        // a strategy set.
        EXPECT_TRUE(r.engine.state<game::GameState>().onlyFacts.empty());
        EXPECT_EQ(r.engine.state<game::GameState>().tip, "");
    }
}
