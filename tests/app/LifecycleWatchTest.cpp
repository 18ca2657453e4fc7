// A phone's lifecycle events as SDL sends them: pushed here, they reach the
// watch before SDL_PushEvent returns, as Android's reach it before its
// callback returns.
#include "app/LifecycleWatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

// Each test builds its own watch, so the fixture supplies only the engine, an open store holding
// 20 coins, and SDL's event queue. Checks read the store file from outside, through its lock and a
// second read-only opening, as well as asking the store itself.
class LifecycleWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        auto opened = engine::SqlitePrefs::open(path, log);
        ASSERT_TRUE(opened.savesToDisk) << opened.refusal << warnings;
        // The cast is unchecked and relies on the assertion above having passed. Ownership moves
        // from the result to the fixture.
        store.reset(static_cast<engine::SqlitePrefs*>(opened.store.release()));
        store->setInt("coins", 20);
    }
    void TearDown() override {
        store.reset();
        // Nothing here polls the queue, so pushed events stay in it after the watch has seen them.
        // Flushing keeps them from the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    static void send(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        // SDL_PushEvent returns 1 when the event was queued, 0 when filtered and a negative value
        // on error. A failed ASSERT leaves only this helper, and the test goes on.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Whether another process could lock the store file now.
    bool lockFree() const {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        // flock locks belong to the open file description, so this new descriptor conflicts with a
        // lock held by the store even inside one process. LOCK_NB makes it fail at once instead of
        // waiting, and the close below drops a lock it did get.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

    // Reads what is on disk, not what the store holds in memory; -1 means the file could not be
    // opened for reading.
    std::int32_t storedCoins() {
        engine::Log quiet;
        auto look = engine::SqlitePrefs::openReadOnly(path, quiet);
        return look.values ? look.values->getInt("coins") : -1;
    }

    testsupport::TempFolder folder{"mj-lifecycle"};
    // Initialised from folder, which must therefore stay declared above it.
    std::string path = folder.file("prefs.sqlite");
    std::string warnings;
    engine::Log log{[this](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings += std::string(line) + "\n";
    }};
    engine::Engine engine;
    std::unique_ptr<engine::SqlitePrefs> store;
};

} // namespace

TEST_F(LifecycleWatchTest, BackgroundClosesTheStoreAndForegroundOpensItAgain) {
    app::LifecycleWatch watch(engine, store.get());
    EXPECT_FALSE(lockFree());
    send(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_TRUE(store->suspended()) << "closed before the push returned";
    EXPECT_TRUE(lockFree());
    EXPECT_FALSE(engine.quitRequested()) << "the background is no reason to stop";

    store->setInt("coins", 21);
    // The 21 is held in memory while the store is suspended, so the file still has the 20 from
    // SetUp.
    EXPECT_EQ(storedCoins(), 20);
    send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(store->suspended());
    EXPECT_FALSE(lockFree());
    EXPECT_EQ(storedCoins(), 21) << "what was set in the background is saved";
    EXPECT_EQ(warnings, "");
}

TEST_F(LifecycleWatchTest, TerminatingClosesTheStoreAndQuits) {
    app::LifecycleWatch watch(engine, store.get());
    store->setInt("coins", 25);
    send(SDL_APP_TERMINATING);
    EXPECT_TRUE(store->suspended());
    EXPECT_TRUE(lockFree());
    EXPECT_TRUE(engine.quitRequested());
    // The test makes no save call of its own: 25 reaches the file through the handling of the
    // terminating event.
    EXPECT_EQ(storedCoins(), 25);
}

TEST_F(LifecycleWatchTest, AStoreClosedByOthersIsNotOpenedByTheForeground) {
    app::LifecycleWatch watch(engine, store.get());
    store->suspend();
    send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_TRUE(store->suspended()) << "only what the watch closed is its to open";
}

TEST_F(LifecycleWatchTest, WithoutAStoreOnlyTheQuitIsActedOn) {
    app::LifecycleWatch watch(engine, nullptr);
    send(SDL_APP_WILLENTERBACKGROUND);
    send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(engine.quitRequested());
    send(SDL_APP_TERMINATING);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(LifecycleWatchTest, GoneWatchHearsNothing) {
    { app::LifecycleWatch watch(engine, store.get()); }
    // The watch ended with the block above, so its destructor must already have detached it from
    // SDL, or this push would call into a dead object.
    send(SDL_APP_TERMINATING);
    EXPECT_FALSE(store->suspended());
    EXPECT_FALSE(engine.quitRequested());
}
