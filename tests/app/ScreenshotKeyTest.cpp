/*
 * Presses F12 through the SDL event pump and checks what the player gets: the file, the notice on
 * screen and the line in the log. A press takes two frames: after the first the pictures folder is
 * ready, and the second is drawn and saved, with afterFrame() reporting how it went. The fixture
 * supplies a scratch home, a made-up environment and a clock that stands still, so names and
 * folders are known beforehand. Several tests step in between those two frames, or end the key's
 * life there, to see that failures are told and no stray file stays.
 */
#include "app/screenshots/ScreenshotFile.h"
#include "app/screenshots/ScreenshotKey.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The whole way from an F12 key event to a PNG in a scratch home's pictures
// folder: the SDL input, the engine's frames, the off-screen renderer.
class ScreenshotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a video driver already set in the environment. This has to
        // come before the window is made.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // Only .config is made, so a pictures folder exists only if a test or the key makes it.
        fs::create_directories(home + "/.config");
        environment["HOME"] = home;
        window = std::make_unique<engine::SdlWindow>("test", 1280, 720);
        input = std::make_unique<engine::SdlEventPump>(*window);
        auto r = engine::SdlRenderer::offscreen();
        ASSERT_TRUE(r);
        // The engine takes ownership on the next line; this pointer stays for the tests to ask
        // about notices and saves.
        renderer = r.get();
        engine.setRenderer(std::move(r));
        // A plain green picture, so that a notice drawn over it can be told by one pixel.
        engine.createObject("camera").addComponent<engine::Camera>().background = {0, 1, 0, 1};
        engine.log().setSink([this](engine::LogLevel level, std::string_view line) {
            logged.push_back((level == engine::LogLevel::Info ? "info: " : "warning: ") + std::string(line));
        });
    }

    // A variable that isn't in the map gives null, as getenv does. The pointer returned belongs to
    // the map's string, so it holds only until that entry changes. The clock gives `now`, which no
    // test moves, so repeated presses fall in the same second.
    app::ScreenshotKey::Sources sources() {
        return {[this](const char* name) -> const char* {
                    auto it = environment.find(name);
                    return it == environment.end() ? nullptr : it->second.c_str();
                },
                [this] { return now; }};
    }
    // Both key down and key up are handled before the next frame runs, so a press has to be
    // noticed even though the key is already up again.
    void pressF12() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F12;
        e.key.keysym.sym = SDLK_F12;
        input->handle(e, engine, engine.input());
        e.type = SDL_KEYUP;
        input->handle(e, engine, engine.input());
    }
    // What the program's loop does each frame; the wait makes the file,
    // written on a thread of its own, complete after the frame that drew it.
    void frame(app::ScreenshotKey& key) {
        engine.runFrame();
        renderer->waitForSaves();
        key.afterFrame();
    }
    // Sorted, because a folder is listed in no set order. "-" sorts before ".", so the -2 picture
    // comes ahead of the one without a number. Hidden files are listed too, which lets the tests
    // see leftovers.
    std::vector<std::string> files(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Uses local time, so the expected name is right in whatever time zone the tests run.
    std::string stemNow() const {
        std::tm local{};
        localtime_r(&now, &local);
        return app::ScreenshotFile::stem(local);
    }

    // First, so that it goes last: after the renderer's saves.
    testsupport::TempFolder folder{"mj-f12"};
    // Only a path at this point; SetUp makes the folder.
    std::string home = folder.file("home");
    std::map<std::string, std::string> environment;
    std::time_t now = 1798107300;
    engine::Engine engine;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlEventPump> input;
    engine::SdlRenderer* renderer = nullptr;
    std::vector<std::string> logged;
};

struct Rgb {
    int r, g, b;
};

// Takes a surface of 32-bit ARGB pixels, with x and y inside it. The pitch is in bytes, so it is
// divided by 4 to step in pixels: with a pitch of 5120, the pixel (640, 2) is at 2 * 1280 + 640 =
// 3200.
Rgb pixel(const SDL_Surface* s, int x, int y) {
    const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

// The limits leave room for small differences in colour. No pixel passes both tests, since one
// wants green above 200 and the other below 60.
bool isGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isDark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 80; }

} // namespace

TEST_F(ScreenshotKeyTest, F12TwiceInASecondSavesTwoPicturesAndSaysWhere) {
    // A folder other than the default, and not there yet, so the key has to read this file and
    // make the folder.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string folder = home + "/Bilder";
    const std::string taken = folder + "/" + stemNow() + ".png";
    {
        app::ScreenshotKey key(engine, *renderer, sources());
        frame(key);
        pressF12();
        frame(key); // the press is seen
        frame(key); // the next frame is drawn and saved
        EXPECT_EQ(files(folder), (std::vector<std::string>{stemNow() + ".png"}));
        EXPECT_EQ(renderer->notice(), "Screenshot saved: " + stemNow() + ".png\nin ~/Bilder");
        // Pressed while the first notice is still up, which is what lets the pixel check below
        // show that notices stay out of pictures.
        pressF12();
        frame(key);
        frame(key);
        EXPECT_EQ(files(folder), (std::vector<std::string>{stemNow() + "-2.png", stemNow() + ".png"}))
            << "the same second, so the second one is -2; no hidden file is left";
        EXPECT_EQ(renderer->notice(), "Screenshot saved: " + stemNow() + "-2.png\nin ~/Bilder");
        frame(key);
    }
    for (const std::string& name : {stemNow() + ".png", stemNow() + "-2.png"}) {
        SDL_Surface* shot = IMG_Load((folder + "/" + name).c_str());
        ASSERT_NE(shot, nullptr) << IMG_GetError();
        EXPECT_EQ(shot->w, 1280);
        EXPECT_EQ(shot->h, 720);
        // Converted because pixel() reads only this layout, and a loaded PNG may have another.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
        EXPECT_TRUE(isGreen(pixel(argb, 640, int(engine::SdlRenderer::kNoticeTop + 4))))
            << name << ": the first notice is not in the second picture";
        SDL_FreeSurface(argb);
        SDL_FreeSurface(shot);
    }
    EXPECT_TRUE(isDark(pixel(renderer->offscreenPicture(), 640, int(engine::SdlRenderer::kNoticeTop + 4))))
        << "while the screen shows the notice";
    // The umask decides the mode, as for any file the user saves.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(taken.c_str(), &st), 0);
    // With a umask of 022 this is 0644. The 0777 drops the bits that tell the kind of file.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // The folder is reported once, as the second press finds it there.
    EXPECT_EQ(logged, (std::vector<std::string>{"info: made the pictures folder " + folder,
                                                "info: screenshot saved: " + taken,
                                                "info: screenshot saved: " + folder + "/" + stemNow() + "-2.png"}));
}

TEST_F(ScreenshotKeyTest, AFileAlreadyThereIsNeverReplaced) {
    // With no user-dirs file, Pictures in the home is the folder used.
    fs::create_directory(home + "/Pictures");
    const std::string theirs = home + "/Pictures/" + stemNow() + ".png";
    std::ofstream(theirs) << "not ours";
    app::ScreenshotKey key(engine, *renderer, sources());
    pressF12();
    frame(key);
    frame(key);
    std::ifstream in(theirs);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not ours");
    EXPECT_TRUE(fs::is_regular_file(home + "/Pictures/" + stemNow() + "-2.png"));
    // Theirs and the -2 picture, with no temporary file beside them.
    EXPECT_EQ(files(home + "/Pictures").size(), 2u);
}

struct Refusal {
    const char* name;
    const char* userDirs; // null for none
    bool homeSet;
    const char* notice;
};

class ScreenshotKeyRefusals : public ScreenshotKeyTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ScreenshotKeyRefusals, SaveNothingAndSayWhy) {
    const Refusal& c = GetParam();
    // Without this file the key falls back to ~/Pictures, which the next line makes unusable.
    if (c.userDirs) std::ofstream(home + "/.config/user-dirs.dirs") << c.userDirs;
    std::ofstream(home + "/Pictures") << "a file, not a folder";
    if (!c.homeSet) environment.erase("HOME");
    // Taken after the set-up, so any difference later comes from the key.
    const auto before = files(home);
    app::ScreenshotKey key(engine, *renderer, sources());
    pressF12();
    frame(key);
    // The refusal comes in the frame that sees the press. The frame after it must not save
    // anything either.
    EXPECT_EQ(renderer->notice(), c.notice);
    frame(key);
    EXPECT_EQ(files(home), before) << "nothing is made";
    ASSERT_EQ(logged.size(), 1u);
    // The log has the notice's words with a small "s": substr(1) drops the capital, giving
    // "warning: screenshot not saved: ...".
    EXPECT_EQ(logged[0], "warning: s" + std::string(c.notice).substr(1));
}

// ParentMissing shows that only the last folder of the path is ever made: with ~/gone absent,
// neither it nor ~/gone/Pictures appears.
INSTANTIATE_TEST_SUITE_P(
    ScreenshotKey, ScreenshotKeyRefusals,
    ::testing::Values(Refusal{"NoHome", nullptr, false, "Screenshot not saved: no home folder"},
                      Refusal{"ParentMissing", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"\n", true,
                              "Screenshot not saved: cannot make the folder ~/gone/Pictures: ~/gone is missing"},
                      Refusal{"NotAFolder", nullptr, true, "Screenshot not saved: ~/Pictures is not a folder"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(ScreenshotKeyTest, AFolderGoneBeforeTheFrameIsDrawnIsReported) {
    app::ScreenshotKey key(engine, *renderer, sources());
    pressF12();
    frame(key);
    ASSERT_TRUE(fs::is_directory(home + "/Pictures")) << "made for the picture";
    // Between the press, which made the folder, and the frame that would save into it.
    fs::remove_all(home + "/Pictures");
    frame(key);
    // Only the start is compared, as the rest depends on the file's name and the system's reason.
    EXPECT_TRUE(renderer->notice().starts_with("Screenshot not saved: cannot save " + home + "/Pictures/"))
        << renderer->notice();
    EXPECT_FALSE(fs::exists(home + "/Pictures"));
}

TEST_F(ScreenshotKeyTest, APictureNeverDrawnLeavesNoFileBehind) {
    {
        app::ScreenshotKey key(engine, *renderer, sources());
        pressF12();
        frame(key);
        ASSERT_TRUE(fs::is_directory(home + "/Pictures"));
    } // the program ends before the next frame
    // The folder made at the press stays, but the key takes its pending picture with it.
    EXPECT_TRUE(files(home + "/Pictures").empty());
}

TEST_F(ScreenshotKeyTest, APictureBeingWrittenWhenTheGameClosesIsKept) {
    {
        app::ScreenshotKey key(engine, *renderer, sources());
        pressF12();
        frame(key);
        // The bare frame skips the wait and afterFrame(), so the save may still be running when
        // the key goes. The check below doesn't wait either: the file must have its final name by
        // the end of the block.
        engine.runFrame(); // drawn; the key is gone before it hears back
    }
    EXPECT_EQ(files(home + "/Pictures"), (std::vector<std::string>{stemNow() + ".png"}));
}

namespace {

// For as long as it lives, files this process writes stop at `bytes`, as on
// a disk that fills up; the signal that would end the test is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Ignored before the limit is set, so a write that is too long fails with an error and
        // can't kill the process in between.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. An ordinary process can't raise its hard limit again,
        // and the destructor needs to put the old value back.
        const rlimit limit{bytes, before_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        // Put back last, once the limit no longer applies.
        std::signal(SIGXFSZ, oldSignal_);
    }
    bool set() const { return set_; }

private:
    rlimit before_{};
    void (*oldSignal_)(int) = nullptr;
    bool set_ = false;
};

} // namespace

TEST_F(ScreenshotKeyTest, AFullDiskIsReportedAndLeavesNoFile) {
    // The size of a complete picture, measured by saving one without a limit and removing it, so
    // that half of it is sure to be too little.
    rlim_t whole = 0;
    {
        app::ScreenshotKey key(engine, *renderer, sources());
        pressF12();
        frame(key);
        frame(key);
        const auto saved = files(home + "/Pictures");
        ASSERT_EQ(saved.size(), 1u);
        whole = rlim_t(fs::file_size(home + "/Pictures/" + saved[0]));
        fs::remove(home + "/Pictures/" + saved[0]);
    }
    // Room for nothing, and for half of the picture.
    for (const rlim_t room : {rlim_t(1), whole / 2}) {
        // Tells which of the two sizes a failure belongs to.
        SCOPED_TRACE(room);
        logged.clear();
        {
            app::ScreenshotKey key(engine, *renderer, sources());
            frame(key);
            pressF12();
            frame(key);
            // Set only once the press has been seen, so it covers just the frame that draws and
            // writes. Declared after the key, it is lifted before the key is destroyed.
            FileSizeLimit full(room);
            ASSERT_TRUE(full.set());
            frame(key); // drawn and written
        }
        EXPECT_EQ(renderer->notice(), "Screenshot not saved: the file is larger than this system allows");
        EXPECT_TRUE(files(home + "/Pictures").empty()) << "nothing half-written is left";
        EXPECT_EQ(logged.back(), "warning: screenshot not saved: the file is larger than this system allows");
    }
}

TEST_F(ScreenshotKeyTest, AUserDirsFileThatCannotBeReadIsPassedOverWithOneWarning) {
    // A named pipe with no writer: opening it for reading in the plain way would block, and the
    // test would hang.
    ASSERT_EQ(::mkfifo((home + "/.config/user-dirs.dirs").c_str(), 0600), 0);
    app::ScreenshotKey key(engine, *renderer, sources());
    for (int press = 0; press < 2; ++press) {
        pressF12();
        frame(key);
        frame(key);
    }
    // Both presses still save, the second as -2 since the clock stands still.
    EXPECT_EQ(files(home + "/Pictures").size(), 2u) << "in the default folder";
    // Counted over both presses: the second one must not repeat the warning.
    EXPECT_EQ(std::count(logged.begin(), logged.end(),
                         "warning: ignored ~/.config/user-dirs.dirs: not a regular file"),
              1);
}
