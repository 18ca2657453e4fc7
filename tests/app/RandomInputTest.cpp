// The autoplayer's random ways: an accuracy drawn for each game, and the
// random hand, which goes everywhere a child's hand would but never ends
// the program, and gets the autoplayer past a panel it was never told about.
#include "app/autoplay/Autoplayer.h"
#include "app/autoplay/RandomInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

engine::Engine::Options seeded(std::uint64_t seed) {
    engine::Engine::Options o;
    o.seed = seed;
    return o;
}

struct HandOnly : engine::InputSource {
    app::RandomInput hand;
    explicit HandOnly(app::RandomInput::Settings s) : hand(s) {}
    void poll(engine::Engine& e, engine::Input& input) override { hand.poll(e, input, true); }
};

struct Player : engine::InputSource {
    app::Autoplayer* player = nullptr;
    void poll(engine::Engine& e, engine::Input& input) override { player->poll(e, input); }
};

const engine::GameObject* shown(const engine::Engine& engine, const std::string& name) {
    for (const engine::GameObject* o : engine.objectsInOrder())
        if (o->name() == name && o->activeInHierarchy() && !o->isPendingDestroy()) return o;
    return nullptr;
}

} // namespace

// Left to itself, acting every few frames for many minutes, it wanders from
// the title over the screens and panels, pressing by pointer, shortcut and
// keyboard focus, but the program never quits and nothing goes wrong. (These
// seeds walked the focus onto the quit button and pressed Enter there.)
TEST(RandomHand, GoesFromScreenToScreenButNeverQuits) {
    for (std::uint64_t seed : {11u, 13u, 22u}) {
        SCOPED_TRACE(seed);
        engine::MemoryPrefs prefs;
        engine::Engine engine(seeded(seed));
        std::string complaints;
        engine.log().setSink([&complaints](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) complaints += std::string(line) + "\n";
        });
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        auto source = std::make_unique<HandOnly>(app::RandomInput::Settings{seed, 4});
        const app::RandomInput& hand = source->hand;
        engine.setInputSource(std::move(source));
        engine.startScreen(0);
        int quitOnShow = 0;
        std::set<std::size_t> screens;
        for (int frame = 0; frame < 60000 && !engine.quitRequested(); ++frame) {
            engine.runFrame();
            screens.insert(engine.currentScreen());
            if (shown(engine, "QuitButton")) ++quitOnShow;
        }
        EXPECT_FALSE(engine.quitRequested()) << "after " << hand.counts().buttonPresses << " presses";
        EXPECT_EQ(complaints, "");
        EXPECT_GT(quitOnShow, 5000) << "the quit button was there to be pressed";
        EXPECT_EQ(screens.size(), engine.screenCount()) << "every screen";
        EXPECT_GT(hand.counts().buttonPresses, 2000);
        EXPECT_GT(hand.counts().keyPresses, 2000);
        EXPECT_GT(hand.counts().strayPointers, 1000);
        EXPECT_GT(hand.counts().lostFingers, 200);
        engine.setPrefs(nullptr);
    }
}

// A modal panel the autoplayer knows nothing of covers the play field: on
// its own it waits behind it for ever, and with the random hand it goes on
// playing once the hand has pressed the panel's own button.
TEST(RandomHand, GetsTheAutoplayerPastAPanelItDidNotExpect) {
    for (bool withHand : {false, true}) {
        SCOPED_TRACE(withHand ? "with the random hand" : "without it");
        engine::MemoryPrefs prefs;
        engine::Engine engine(seeded(5));
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        engine.state<game::GameState>().timeTables = {4};
        app::Autoplayer::Settings settings;
        settings.seed = 5;
        settings.randomInput = withHand;
        app::Autoplayer player(settings);
        auto source = std::make_unique<Player>();
        source->player = &player;
        engine.setInputSource(std::move(source));
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        for (int i = 0; i < 60; ++i) engine.runFrame();

        game::LayoutKit kit(engine);
        engine::GameObject& panel = kit.canvas("StrangeCanvas");
        kit.modal(panel);
        engine::UIButton& ok = kit.button(panel, "StrangeOkButton", {560, 300, 160, 120}, "okButton");
        ok.onClick.push_back([&panel] { panel.setActive(false); });
        const int answeredBefore = player.counts().answered();
        int frames = 0;
        while (panel.activeInHierarchy() && frames < 36000) {
            engine.runFrame();
            ++frames;
        }
        if (!withHand) {
            EXPECT_TRUE(panel.activeInHierarchy()) << "nothing else presses the panel's button";
            EXPECT_EQ(player.counts().answered(), answeredBefore);
        } else {
            ASSERT_FALSE(panel.activeInHierarchy()) << "the hand pressed the panel's button";
            for (int i = 0; i < 3600; ++i) engine.runFrame();
            EXPECT_GT(player.counts().answered(), answeredBefore) << "and it played on";
        }
        engine.setPrefs(nullptr);
    }
}

// Each game plays at an accuracy of its own, drawn from the autoplayer's own
// seeded randomness: the same seed draws the same ones.
TEST(RandomAccuracy, EachGameDrawsItsOwnFromTheLowestToOne) {
    auto accuracies = [](std::uint64_t seed) {
        engine::MemoryPrefs prefs;
        engine::Engine engine(seeded(seed));
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        engine.state<game::GameState>().timeTables = {2};
        app::Autoplayer::Settings settings;
        settings.seed = seed;
        settings.accuracy = 0; // what a fixed setting would be, unused
        settings.randomAccuracy = true;
        app::Autoplayer player(settings);
        std::vector<double> drawn;
        player.setOnGameFinished([&drawn](const app::Autoplayer& a) { drawn.push_back(a.accuracy()); });
        auto source = std::make_unique<Player>();
        source->player = &player;
        engine.setInputSource(std::move(source));
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        for (int i = 0; i < 60000 && drawn.size() < 4; ++i) engine.runFrame();
        engine.setPrefs(nullptr);
        return drawn;
    };
    const std::vector<double> first = accuracies(3);
    ASSERT_EQ(first.size(), 4u) << "games finish at any accuracy drawn";
    for (double a : first) {
        EXPECT_GE(a, app::Autoplayer::kLowestRandomAccuracy);
        EXPECT_LE(a, 1.0);
    }
    EXPECT_EQ(std::set<double>(first.begin(), first.end()).size(), first.size()) << "one for each game";
    EXPECT_EQ(accuracies(3), first);
    EXPECT_NE(accuracies(4), first);
}
