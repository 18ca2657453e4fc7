// The autoplayer begun on the title, in this process with the game's own
// offline adverts: what it did on the screens around the play field is what
// the screens show happened, and a panel it opens is closed again.
#include "app/autoplay/Autoplayer.h"
#include "app/autoplay/ScreenWalker.h"
#include "engine/ads/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/UIButton.h"
#include "game/ads/HouseAdvertCards.h"
#include "game/art/Art.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using app::Autoplayer;

struct Walk {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine::LocalAdService* ads = nullptr;
    Autoplayer* player = nullptr;

    // What the test saw for itself, frame by frame.
    int cardFrames = 0, factFrames = 0, advertFrames = 0, pagesSeen = 0;
    std::vector<std::vector<int>> tablesAtEachGame;
    std::size_t lastScreen = ~std::size_t(0);

    explicit Walk(std::vector<int> tables) {
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        auto service = std::make_unique<engine::LocalAdService>(engine, game::houseAdvertCards(engine.state<game::Art>()));
        ads = service.get();
        engine.setAdService(std::move(service));
        Autoplayer::Settings s;
        s.accuracy = 0.9;
        s.seed = 7;
        s.tables = std::move(tables);
        s.resultsCycle = {Autoplayer::OnResults::ChooseTables, Autoplayer::OnResults::Back};
        auto p = std::make_unique<Autoplayer>(s);
        player = p.get();
        engine.setInputSource(std::move(p));
        engine.startScreen(0);
    }
    bool shown(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && o->activeInHierarchy() && !o->isPendingDestroy()) return true;
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame();
            if (shown("ReportCard")) ++cardFrames;
            if (shown("FactsPage")) ++factFrames;
            if (ads->player().showing()) ++advertFrames;
            const std::size_t now = engine.currentScreen();
            if (now != lastScreen && engine.screenName(now) == game::kGameScreen)
                tablesAtEachGame.push_back(engine.state<game::GameState>().timeTables);
            lastScreen = now;
        }
    }
};

} // namespace

TEST(AutoplayWalk, FromTheTitleThroughTutorialSelectionGamesReportCardAndAdverts) {
    Walk w({4, 9});
    w.frames(60 * 60 * 6);
    const auto& walked = w.player->walkCounts();
    const auto& seen = w.player->counts();
    EXPECT_EQ(walked.tutorialPages, 3);
    EXPECT_EQ(w.prefs.getInt(game::StoredKeys::kTutorial), 1);
    // Results pressed in turn: other tables, then back to the title and the
    // report card; each way round ends in a new game of the same tables.
    ASSERT_GE(seen.gamesFinished, 4);
    EXPECT_GE(walked.reportCards, seen.gamesFinished / 2 - 1);
    EXPECT_GT(w.cardFrames, 60 * (seen.gamesFinished / 2 - 1)) << "the card was looked at before it closed";
    EXPECT_FALSE(w.shown("ReportCard")) << "left open";
    // Each visit turns to the page of facts, presses a square there and turns back.
    EXPECT_EQ(walked.factPages, walked.reportCards);
    EXPECT_EQ(walked.factsPressed, walked.reportCards);
    EXPECT_GE(w.factFrames, 40 * walked.reportCards);
    EXPECT_FALSE(w.shown("FactsPage")) << "left open";
    EXPECT_GE(walked.selections, seen.gamesFinished);
    ASSERT_GE(w.tablesAtEachGame.size(), std::size_t(seen.gamesFinished));
    for (const auto& tables : w.tablesAtEachGame) EXPECT_EQ(tables, (std::vector<int>{4, 9}));
    // The local adverts stay about four seconds: the close button shows after
    // three, and it takes a moment to press it.
    EXPECT_GE(walked.advertsClosed, 1);
    EXPECT_LE(w.advertFrames, walked.advertsClosed * (4 * 60 + 30));
    EXPECT_TRUE(walked.bannerSeen);
}

namespace {

// The walker alone on the title, each frame a walk of its own; `before` runs
// ahead of it in every frame.
struct WalkerAlone : engine::InputSource {
    app::ScreenWalker walker{app::ScreenWalker::Settings{{3}}};
    std::function<void(engine::Engine&)> before;
    void poll(engine::Engine& e, engine::Input& input) override {
        if (before) before(e);
        walker.walk(e, input, false);
    }
};

} // namespace

// An advert whose close button did not answer the first tap is tapped again,
// and still counted as the one advert it is.
TEST(AutoplayWalk, AnAdvertIsCountedOnceHoweverManyTapsItsCloseTakes) {
    engine::MemoryPrefs prefs;
    prefs.setInt(game::StoredKeys::kTutorial, 1);
    engine::Engine engine;
    engine.setPrefs(&prefs);
    game::registerScreens(engine);
    auto service = std::make_unique<engine::LocalAdService>(engine, game::houseAdvertCards(engine.state<game::Art>()));
    engine::LocalAdService& ads = *service;
    engine.setAdService(std::move(service));
    auto source = std::make_unique<WalkerAlone>();
    WalkerAlone& hand = *source;
    engine.setInputSource(std::move(source));
    engine.startScreen(0);
    engine.runFrame();
    ads.player().show(1, {});
    // The close button answers nothing for its first second on show.
    int closeFrames = 0;
    hand.before = [&](engine::Engine&) {
        engine::UIButton* close = ads.player().closeButton();
        if (!close || !ads.player().closeVisible()) return;
        close->interactable = ++closeFrames > 60;
    };
    for (int f = 0; f < 60 * 10 && ads.player().showing(); ++f) engine.runFrame();
    EXPECT_FALSE(ads.player().showing()) << "closed in the end";
    EXPECT_GT(closeFrames, 60) << "the first tap did not take";
    EXPECT_EQ(hand.walker.counts().advertsClosed, 1);
}
