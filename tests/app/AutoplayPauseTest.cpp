// The autoplayer on a game that pauses under it: the window left, or the
// pause key pressed. It resumes with one tap on the panel's resume button a
// moment after the panel shows, and plays on.
#include "app/autoplay/Autoplayer.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

using app::Autoplayer;

// What happens to the program under the autoplayer, by frame.
struct Outside : engine::InputSource {
    std::map<std::uint64_t, bool> away; // the window's state from that frame
    std::map<std::uint64_t, engine::Key> keys;
    void poll(engine::Engine& e, engine::Input& input) override {
        if (auto it = away.find(e.frameIndex()); it != away.end()) input.setWindowAway(it->second);
        if (auto it = keys.find(e.frameIndex()); it != keys.end()) input.pushKeyPress(it->second);
    }
};

bool panelShown(engine::Engine& e) {
    for (engine::GameObject* o : e.objectsInOrder())
        if (o->name() == "PausePanel") return o->activeInHierarchy();
    return false;
}

} // namespace

TEST(AutoplayPause, TheWalkerResumesEachPauseWithOneTapAndTheGameGoesOn) {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine.setPrefs(&prefs);
    game::registerScreens(engine);
    engine.state<game::GameState>().timeTables = {2, 5};
    auto outside = std::make_unique<Outside>();
    // Left for good at frame 200 (a window that never gets its focus back),
    // and the pause key at frame 700.
    outside->away = {{200, true}};
    outside->keys = {{700, engine::Key::P}};
    Autoplayer::Settings settings;
    settings.seed = 3;
    auto owned = std::make_unique<Autoplayer>(settings, std::move(outside));
    Autoplayer& player = *owned;
    engine.setInputSource(std::move(owned));
    engine.startScreen(*engine.screenPosition(game::kGameScreen));

    std::vector<std::pair<std::uint64_t, std::uint64_t>> pauses; // first and last frame shown
    int answeredBefore = 0;
    for (int i = 0; i < 1500; ++i) {
        engine.runFrame();
        const std::uint64_t f = engine.frameIndex();
        if (panelShown(engine)) {
            if (pauses.empty() || pauses.back().second != f - 1) pauses.push_back({f, f});
            else pauses.back().second = f;
        }
        if (f == 200) answeredBefore = player.counts().answered();
    }
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0].first, 200u);
    EXPECT_EQ(pauses[1].first, 700u);
    for (const auto& [first, last] : pauses) {
        EXPECT_GE(last - first, 20u) << "a look at the panel before the tap";
        EXPECT_LE(last - first, 24u);
    }
    EXPECT_EQ(player.walkCounts().resumes, 2);
    EXPECT_GT(player.counts().answered(), answeredBefore + 3) << "it plays on after the resumes";
    EXPECT_EQ(engine.screenName(engine.currentScreen()), game::kGameScreen);
}
