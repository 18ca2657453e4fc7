/*
 * Checks that the window's size and full-screen state carry over from one run to the next.
 * WindowPrefs is first tried alone on stores in memory: what it writes, what it skips and which
 * values it reads as no size. The WindowedRun tests then go through a real store file: store()
 * puts values in, shotSize() runs the program on them and measures its screenshot, and stored()
 * reads back what the run left. Those steps share nothing but that file, so their order within a
 * test matters.
 */
#include "app/Program.h"
#include "app/WindowPrefs.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/Viewport.h"
#include "engine/sdl/SdlWindow.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/CountingPrefs.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

using game::StoredKeys;

using testsupport::CountingPrefs;

TEST(WindowPrefs, RoundTripsAndWritesOnlyWhatChanged) {
    CountingPrefs store;
    EXPECT_EQ(app::WindowPrefs::load(store), engine::WindowState{}) << "nothing stored: no size, windowed";
    // A first save writes all three keys: width, height and full screen. The counts that follow
    // build on these 3 writes.
    app::WindowPrefs::save(store, {1100, 620, true});
    EXPECT_EQ(app::WindowPrefs::load(store), (engine::WindowState{1100, 620, true}));
    EXPECT_EQ(store.writes, 3);
    app::WindowPrefs::save(store, {1100, 620, true});
    EXPECT_EQ(store.writes, 3) << "the same state again writes nothing";
    app::WindowPrefs::save(store, {1100, 620, false});
    EXPECT_EQ(store.writes, 4) << "a toggle writes its one key";
    // Leaving full screen is stored as 0, not by removing the key.
    EXPECT_EQ(store.values.getInt(StoredKeys::kWindowFullscreen), 0);
}

TEST(WindowPrefs, ValuesTheProgramNeverWritesReadAsNoSize) {
    struct Case {
        const char* name;
        std::map<std::string, std::int32_t> stored;
        engine::WindowState expected;
    };
    // A size counts only when both numbers are there and above zero: 900 by -5 gives no size at
    // all, not a width of 900. A full-screen value of 7 reads as windowed.
    const Case cases[] = {
        {"OnlyAWidth", {{StoredKeys::kWindowWidth, 900}}, {}},
        {"NegativeHeight", {{StoredKeys::kWindowWidth, 900}, {StoredKeys::kWindowHeight, -5}}, {}},
        {"ZeroWidth", {{StoredKeys::kWindowWidth, 0}, {StoredKeys::kWindowHeight, 500}}, {}},
        {"OddFullScreenValue", {{StoredKeys::kWindowFullscreen, 7}}, {0, 0, false}},
        {"AGoodSize", {{StoredKeys::kWindowWidth, 900}, {StoredKeys::kWindowHeight, 500}}, {900, 500, false}},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that a key left by one row cannot complete the size of the
        // next.
        engine::MemoryPrefs store;
        for (const auto& [k, v] : c.stored) store.setInt(k, v);
        EXPECT_EQ(app::WindowPrefs::load(store), c.expected) << c.name;
    }
}

TEST(WindowPrefs, TheWindowsKeysAreInTheTableWithNoDefault) {
    // Counting the keys keeps the test from passing when one of them is missing from the table and
    // the check in the loop never runs for it.
    int found = 0;
    for (const game::StoredKey& k : StoredKeys::all()) {
        if (k.name != StoredKeys::kWindowWidth && k.name != StoredKeys::kWindowHeight &&
            k.name != StoredKeys::kWindowFullscreen)
            continue;
        ++found;
        EXPECT_FALSE(k.defaultValue) << k.name << " is written first by the window, not as a default";
    }
    EXPECT_EQ(found, 3);
}

namespace {

// The program in a real window on the dummy video driver (a 1024 x 768
// display, no window manager), with a screenshot of its third frame.
class WindowedRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that is already set in the environment; the dummy one
        // is only the fallback.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // Writes straight into the file and drops the store on return, before the program opens the
    // same file. Keys that are not named keep their values, so a second call changes only what it
    // lists.
    void store(const std::map<std::string, std::int32_t>& values) {
        engine::Log log;
        auto opened = engine::SqlitePrefs::open(prefs.string(), log);
        ASSERT_TRUE(opened.store) << opened.refusal;
        for (const auto& [k, v] : values) opened.store->setInt(k, v);
    }
    // Reads through the program's own dump and splits each line at its first equals sign:
    // "coins=7" becomes 7 under "coins". Each line needs a whole number there, or stoi throws and
    // the test fails.
    std::map<std::string, std::int32_t> stored() {
        std::ostringstream out, err;
        EXPECT_EQ(app::runProgram({"--prefs", prefs.string(), "--dump-prefs"}, out, err), 0) << err.str();
        std::map<std::string, std::int32_t> v;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            v[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
        }
        return v;
    }
    // The size of the drawn picture: the window's, less the letterbox bars.
    std::pair<int, int> shotSize() {
        const auto png = dir / "shot.png";
        std::ostringstream out, err;
        // The run stops at the frame it takes the picture of, the third. It runs inside the test's
        // process, so it sees the environment from SetUp.
        EXPECT_EQ(app::runProgram({"--prefs", prefs.string(), "--frames", "3", "--screenshot", "3:" + png.string()},
                                  out, err),
                  0)
            << err.str();
        SDL_Surface* s = IMG_Load(png.string().c_str());
        // A picture that cannot be read gives 0 by 0, which matches no expected size and so fails
        // the caller's comparison.
        if (!s) return {0, 0};
        const std::pair<int, int> size{s->w, s->h};
        SDL_FreeSurface(s);
        return size;
    }
    // Takes the expected picture from Viewport::fit, so the tests do not repeat the sum for the
    // letterbox bars.
    static std::pair<int, int> pictureIn(int windowWidth, int windowHeight) {
        const engine::Viewport v = engine::Viewport::fit(windowWidth, windowHeight);
        return {v.width, v.height};
    }
    // The usable area, which leaves out space the desktop keeps for itself. Video is started only
    // for the question and stopped again before the program starts it on its own account.
    static engine::WindowRect display() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Rect r{};
        SDL_GetDisplayUsableBounds(0, &r);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {r.x, r.y, r.w, r.h};
    }

    // Members are set up in the order they are declared, so scratch has to come before dir, and
    // dir before prefs.
    testsupport::TempFolder scratch{"mj-window"};
    std::filesystem::path dir = scratch.path();
    std::filesystem::path prefs = dir / "progress.sqlite";
};

} // namespace

TEST_F(WindowedRun, AFirstStartFitsTheDisplayAndStoresNothing) {
    const engine::WindowRect fitted = engine::WindowPlacement::fitted(display(), engine::SdlWindow::kAssumedFrame);
    EXPECT_EQ(shotSize(), pictureIn(fitted.width, fitted.height));
    const auto v = stored();
    // The fitted size comes from the display and not from the player, so no key may appear for it.
    EXPECT_EQ(v.count(StoredKeys::kWindowWidth), 0u);
    EXPECT_EQ(v.count(StoredKeys::kWindowHeight), 0u);
    EXPECT_EQ(v.count(StoredKeys::kWindowFullscreen), 0u);
}

TEST_F(WindowedRun, ARememberedSizeIsUsedAndOneTooBigIsShrunkButKept) {
    store({{StoredKeys::kWindowWidth, 640}, {StoredKeys::kWindowHeight, 360}});
    // 640 by 360 is 16 to 9, and the picture is expected to fill that window with no bars.
    EXPECT_EQ(shotSize(), std::make_pair(640, 360));
    store({{StoredKeys::kWindowWidth, 5000}, {StoredKeys::kWindowHeight, 2000}});
    const engine::WindowRect shrunk =
        engine::WindowPlacement::remembered(display(), engine::SdlWindow::kAssumedFrame, 5000, 2000);
    // Makes sure the display really is too small for the stored size; otherwise the next check
    // would pass without any shrinking.
    EXPECT_LT(shrunk.width, 5000);
    EXPECT_EQ(shotSize(), pictureIn(shrunk.width, shrunk.height));
    EXPECT_EQ(stored()[StoredKeys::kWindowWidth], 5000) << "back on the big display, the big window comes back";
}

TEST_F(WindowedRun, ARememberedFullScreenFillsTheDisplay) {
    store({{StoredKeys::kWindowWidth, 640}, {StoredKeys::kWindowHeight, 360}, {StoredKeys::kWindowFullscreen, 1}});
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Rect bounds{};
    // Full screen covers the whole display, hence the full bounds here and not the usable ones.
    SDL_GetDisplayBounds(0, &bounds);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(shotSize(), pictureIn(bounds.w, bounds.h));
    const auto v = stored();
    EXPECT_EQ(v.at(StoredKeys::kWindowFullscreen), 1);
    // The windowed size has to survive a full-screen run, so that leaving full screen can bring it
    // back.
    EXPECT_EQ(v.at(StoredKeys::kWindowWidth), 640);
}
