// The title's notice about saved progress when the store fails while the
// game runs, with a real store whose folder is taken away under it.
#include "app/autoplay/Autoplayer.h"
#include "engine/ads/AdService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "game/layouts/Screens.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoreNotice.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;
using game::StoredKeys;

using Scratch = testsupport::TempFolder;

// The sentence a store kept only in memory gives the player when it opens.
std::string memoryNotice() {
    engine::Log quiet([](engine::LogLevel, std::string_view) {});
    return engine::SqlitePrefs::open("", quiet).notice;
}

// The autoplayer's presses while `live`; none otherwise, so that it leaves
// the title's notice for the test to look at.
struct Relay : engine::InputSource {
    app::Autoplayer player{settings()};
    bool live = true;
    engine::Input nowhere;
    void poll(engine::Engine& e, engine::Input& input) override {
        nowhere = engine::Input{};
        player.poll(e, live ? input : nowhere);
    }
    static app::Autoplayer::Settings settings() {
        app::Autoplayer::Settings s;
        s.accuracy = 1;
        return s;
    }
};

// The program's set-up in small: a store on disk that tells the run's
// notice how saving goes, and the real screens.
struct GameRun {
    Scratch scratch;
    std::string folder = scratch.path() + "/save";
    std::string aside = scratch.path() + "/wastebasket";
    engine::Engine engine;
    // After the engine, whose log it writes to, so it closes first.
    std::unique_ptr<engine::PrefsStore> owned;
    engine::SqlitePrefs* store = nullptr;
    Relay* relay = nullptr;
    int commits = 0;

    GameRun() {
        auto opened = engine::SqlitePrefs::open(folder + "/prefs.sqlite", engine.log());
        owned = std::move(opened.store);
        store = dynamic_cast<engine::SqlitePrefs*>(owned.get());
        if (store == nullptr) throw std::runtime_error("the store did not open on disk");
        store->setCommitListener(
            [this](const engine::SqlitePrefs::Committed&, const engine::SqlitePrefs::CommittedAnswers&) { ++commits; });
        store->setNoticeListener(game::StoreNotice::savingListener(engine));
        // The tutorial has been seen: its page would lie over the notice.
        store->setInt(StoredKeys::kTutorial, 1);
        engine.setPrefs(store);
        engine.setAudioBackend(std::make_unique<engine::NullAudio>());
        engine.setAdService(std::make_unique<engine::NullAdService>());
        auto input = std::make_unique<Relay>();
        relay = input.get();
        engine.setInputSource(std::move(input));
        game::registerScreens(engine);
        engine.state<game::GameState>().timeTables = {3, 7};
    }
    ~GameRun() { engine.setPrefs(nullptr); }

    // Runs frames until `done`, at most `limit` of them.
    template <class Done>
    bool framesUntil(Done done, int limit = 60 * 60 * 4) {
        for (int i = 0; i < limit && !done(); ++i) engine.runFrame();
        return done();
    }
    engine::GameObject* shown(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && o->activeInHierarchy() && !o->isPendingDestroy()) return o;
        return nullptr;
    }
    // The notice's sentence when it shows, else nothing.
    std::optional<std::string> notice() {
        engine::GameObject* panel = shown("SaveNotice");
        if (panel == nullptr) return std::nullopt;
        return panel->findChild("Text")->getComponent<engine::UIText>()->text;
    }
    void tap(const std::string& name) {
        engine::GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine.input().pushPointer({engine::PointerEvent::Kind::Down, 1, at});
        engine.input().pushPointer({engine::PointerEvent::Kind::Up, 1, at});
        engine.runFrame();
    }
    void moveFolder(const std::string& from, const std::string& to) {
        ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from << " -> " << to;
    }
};

} // namespace

// Saving fails in the middle of a game; the game plays on, and the next
// time the title shows, it says that progress is only kept in memory.
TEST(SaveFailureNotice, ShowsOnTheTitleAfterSavingFailedDuringAGame) {
    GameRun run;
    run.engine.startScreen(*run.engine.screenPosition(game::kGameScreen));
    ASSERT_TRUE(run.framesUntil([&] { return run.commits >= 8; })) << "answers are saved as the game goes";
    fs::remove_all(run.folder);
    ASSERT_TRUE(run.framesUntil([&] { return run.store->saveFailing(); }));
    const int answersKept = run.store->getInt(StoredKeys::kCorrCount);
    ASSERT_TRUE(run.framesUntil([&] { return run.store->getInt(StoredKeys::kCorrCount) > answersKept; }))
        << "the game goes on from memory";

    run.relay->live = false;
    run.engine.loadScreen(game::kTitleScreen);
    run.engine.runFrame();
    run.engine.runFrame();
    EXPECT_EQ(run.notice(), memoryNotice());
    EXPECT_FALSE(fs::exists(run.folder)) << "the folder is not made again";
}

struct Earlier {
    std::string name;
    // The notice the run had before saving failed, and whether it was dismissed.
    std::string text;
    bool dismissed;
};

void PrintTo(const Earlier& row, std::ostream* out) { *out << row.name; }

class SaveFailureNoticeOnTheTitle : public ::testing::TestWithParam<Earlier> {};

// On the title itself: a change the store can't save brings the notice at
// once, and when saving works again (the folder is back) the notice is as
// it was before, since its sentence is no longer true: what was kept in
// memory is on disk now.
TEST_P(SaveFailureNoticeOnTheTitle, ComesAtOnceAndGoesWhenSavingWorksAgain) {
    const Earlier& row = GetParam();
    GameRun run;
    run.relay->live = false;
    auto& notice = run.engine.state<game::StoreNotice>();
    notice.text = row.text;
    notice.dismissed = row.dismissed;
    run.engine.startScreen(*run.engine.screenPosition(game::kTitleScreen));
    run.engine.runFrame();
    const std::optional<std::string> before = run.notice();
    ASSERT_EQ(before.has_value(), !row.text.empty() && !row.dismissed);

    run.moveFolder(run.folder, run.aside);
    run.tap("MusicToggle");
    ASSERT_TRUE(run.store->saveFailing());
    run.engine.runFrame();
    EXPECT_EQ(run.notice(), memoryNotice()) << "shown at once, even over a notice dismissed before";

    run.moveFolder(run.aside, run.folder);
    run.tap("MusicToggle");
    ASSERT_FALSE(run.store->saveFailing());
    run.engine.runFrame();
    EXPECT_EQ(run.notice(), before);
    EXPECT_EQ(run.store->unsavedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, SaveFailureNoticeOnTheTitle,
    ::testing::Values(Earlier{"NoneBefore", "", false},
                      Earlier{"OneShowing", "The saved progress could not be used, so the game starts afresh.", false},
                      Earlier{"OneDismissed", "The saved progress could not be used, so the game starts afresh.",
                              true}),
    [](const ::testing::TestParamInfo<Earlier>& info) { return info.param.name; });

// Dismissed while saving fails, the notice stays away on later visits to
// the title, as any dismissed notice does.
TEST(SaveFailureNotice, OnceDismissedStaysAwayWhileSavingStillFails) {
    GameRun run;
    run.relay->live = false;
    run.engine.startScreen(*run.engine.screenPosition(game::kTitleScreen));
    run.engine.runFrame();
    fs::remove_all(run.folder);
    run.tap("MusicToggle");
    run.engine.runFrame();
    ASSERT_EQ(run.notice(), memoryNotice());
    run.tap("OkButton");
    EXPECT_EQ(run.notice(), std::nullopt);
    run.tap("MusicToggle");
    run.engine.loadScreen(game::kSelectQuestionsScreen);
    run.engine.runFrame();
    run.engine.loadScreen(game::kTitleScreen);
    run.engine.runFrame();
    run.engine.runFrame();
    EXPECT_EQ(run.notice(), std::nullopt);
}
