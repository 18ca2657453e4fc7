#include "app/ProgramRun.h"

#include "app/autoplay/Autoplayer.h"
#include "app/export/CommandLineExports.h"
#include "app/export/ReportToDocuments.h"
#include "app/MemoryUse.h"
#include "app/WindowPrefs.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Translate.h"
#include "engine/ads/LocalAdService.h"
#include "engine/audio/ReconnectingAudio.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/prefs/CommitWords.h"
#include "engine/prefs/PrintedKey.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "game/ads/HouseAdvertCards.h"
#include "game/art/Art.h"
#include "game/art/SpriteLibrary.h"
#include "game/layouts/Screens.h"
#include "game/shared/AnswerRepair.h"
#include "game/shared/StoredKeys.h"
#include "game/shared/GameState.h"
#include "game/shared/StoreNotice.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>

namespace app {

namespace {

// TRANSLATORS: the window's title; keep the name MultiplyJump as it is.
constexpr const char* kWindowTitle = engine::trLater("MultiplyJump - times tables");

bool resolveScreen(const engine::Engine& engine, const std::string& text, std::size_t& position) {
    std::size_t n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec == std::errc() && ptr == end) {
        if (n >= engine.screenCount()) return false;
        position = n;
        return true;
    }
    if (auto at = engine.screenPosition(text)) {
        position = *at;
        return true;
    }
    return false;
}

std::vector<std::string> screenNames(const engine::Engine& engine) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < engine.screenCount(); ++i) names.push_back(engine.screenName(i));
    return names;
}

// Without a display SDL falls back to drivers that draw nowhere, and the game
// would run unseen for ever. A driver the user picked is theirs to judge.
bool displayAvailable() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// One line when the window draws otherwise than SDL alone would have, or
// than the player asked: the first thing to know of a slow or blank window.
void reportRenderer(const engine::SdlWindow& window, engine::Log& log) {
    using Way = engine::RendererChoice::Way;
    const engine::RendererChoice& choice = window.rendererChoice();
    const bool software = window.drawsInSoftware();
    std::string line;
    if (choice.softwareGlAvoided() && software)
        line = "drawing the window in software, as " + choice.reason +
               ", a software one (--renderer gpu uses it anyway)";
    else if (choice.way == Way::Gpu && software)
        line = choice.reason + ", but no accelerated renderer could draw in the window (" + window.fallbackReason() +
               "), so it draws in software";
    else if (choice.way == Way::Software && !software)
        line = choice.reason + ", but SDL's software renderer cannot draw in this window (" + window.fallbackReason() +
               "), so it draws with an accelerated one";
    if (line.empty()) return;
    if (choice.asked)
        log.warn(line);
    else
        log.info(line);
}

engine::Engine::Options engineOptions(const CommandLine& cl) {
    engine::Engine::Options options;
    options.seed = cl.seed ? *cl.seed : std::random_device{}();
    return options;
}

} // namespace

int refuseCommandLine(std::ostream& err, const std::string& message) {
    err << "multiplyjump: " << message << "\n" << "Try 'multiplyjump --help'.\n";
    return 2;
}


ProgramRun::ProgramRun(const CommandLine& cl, std::ostream& out, std::ostream& err,
                       std::chrono::steady_clock::time_point started)
    : cl_(cl), out_(out), err_(err), started_(started), options_(engineOptions(cl)), engine_(options_) {
    engine_.log().setSink([&err](engine::LogLevel level, std::string_view message) {
        err << "multiplyjump: ";
        if (level == engine::LogLevel::Warning) err << "warning: ";
        if (level == engine::LogLevel::Error) err << "error: ";
        err << message << "\n";
        err.flush();
    });
    game::registerScreens(engine_);
}

ProgramRun::~ProgramRun() = default;

int ProgramRun::run(const engine::GlRendererProbe& probe) {
    if (cl_.help) {
        out_ << usageText(screenNames(engine_));
        return 0;
    }
    // Every argument is checked before anything on disk is looked at.
    if (Exit e = checkScreen()) return *e;

    // Only now, with every argument accepted, does the program touch the disk.
    const std::string prefsPath = cl_.prefsPath ? *cl_.prefsPath : engine::SqlitePrefs::defaultPath();
    if (cl_.dumpPrefs) return dumpPrefs(prefsPath);
    if (cl_.exports()) return runExports(cl_, prefsPath, out_, err_, engine_.log(), engine_.wallClock());
    if (!cl_.headless && !displayAvailable()) {
        err_ << "multiplyjump: cannot open a window: no display (set DISPLAY, or run with --headless)\n";
        return 1;
    }
    if (Exit e = openStore(prefsPath)) return *e;
    if (Exit e = chooseBackEnds(probe)) return *e;
    makeAutoplayer();
    if (Exit e = prepareDrawing()) return *e;
    chooseTables();
    runFrames();
    return finish();
}

ProgramRun::Exit ProgramRun::checkScreen() {
    if (cl_.screen && !resolveScreen(engine_, *cl_.screen, firstScreen_))
        return refuseCommandLine(err_, "no screen named or numbered '" + *cl_.screen + "'; the screens are " +
                                screenList(screenNames(engine_)));
    return std::nullopt;
}

int ProgramRun::dumpPrefs(const std::string& prefsPath) {
    auto snapshot = engine::SqlitePrefs::openReadOnly(prefsPath, engine_.log());
    if (!snapshot.values) {
        err_ << "multiplyjump: " << snapshot.refusal << "\n";
        return 1;
    }
    for (const std::string& key : snapshot.values->keys())
        out_ << engine::printedKey(key) << "=" << snapshot.values->getInt(key) << "\n";
    return 0;
}

// Opened before any window or sound, so a refusal never flashes a window and
// the window can read its remembered size.
ProgramRun::Exit ProgramRun::openStore(const std::string& prefsPath) {
    const auto location =
        cl_.prefsPath ? engine::SqlitePrefs::Location::Given : engine::SqlitePrefs::Location::Default;
    opened_ = engine::SqlitePrefs::open(prefsPath, engine_.log(), location);
    if (!opened_.store) {
        err_ << "multiplyjump: " << opened_.refusal << "\n";
        return opened_.refused == engine::SqlitePrefs::OpenResult::Refusal::BadPath ? 2 : 1;
    }
    onDisk_ = dynamic_cast<engine::SqlitePrefs*>(opened_.store.get());
    if (cl_.logCommits && onDisk_) {
        onDisk_->setCommitListener([&err = err_](const engine::SqlitePrefs::Committed& committed,
                                                 const engine::SqlitePrefs::CommittedAnswers& answers) {
            // One write for the whole line, so a kill never leaves half of it.
            const std::string line = "multiplyjump: committed " + engine::commitWords(committed, answers) + "\n";
            err << line;
            err.flush();
        });
    }
    game::StoredKeys::repair(*opened_.store, engine_.log());
    game::AnswerRepair::repair(*opened_.store, engine_.log(), engine_.wallClock().nowMs());
    game::AnswerRepair::repairBoxes(*opened_.store, engine_.log());
    engine_.state<game::StoreNotice>().text = opened_.notice;
    // Saving can also start failing (or work again) while the game runs.
    if (onDisk_) onDisk_->setNoticeListener(game::StoreNotice::savingListener(engine_));
    engine_.setPrefs(opened_.store.get());
    lifecycle_.emplace(engine_, onDisk_);
    ReportToDocuments::offer(engine_, *opened_.store, cl_.autoplay.has_value());
    return std::nullopt;
}

// Headless, drawing happens off screen and only for screenshots; in a window
// the window brings the renderer, the input, the real clock and the sound.
ProgramRun::Exit ProgramRun::chooseBackEnds(const engine::GlRendererProbe& probe) {
    if (cl_.headless) {
        if (!cl_.screenshots.empty()) {
            auto offscreen = engine::SdlRenderer::offscreen();
            if (!offscreen) {
                err_ << "multiplyjump: cannot draw off screen: " << SDL_GetError() << "\n";
                return 1;
            }
            offscreen->setDrawEveryFrame(false);
            drawing_ = offscreen.get();
            engine_.setRenderer(std::move(offscreen));
        }
    } else if (Exit e = openWindow(probe)) {
        return e;
    }
    engine_.setPlatform(engine::platformNamed(SDL_GetPlatform()));
    chooseAdverts();
    return std::nullopt;
}

ProgramRun::Exit ProgramRun::openWindow(const engine::GlRendererProbe& probe) {
    try {
        window_ = std::make_unique<engine::SdlWindow>(engine::tr(kWindowTitle), WindowPrefs::load(*opened_.store), cl_.renderer,
                                                      probe);
    } catch (const std::exception& e) {
        err_ << "multiplyjump: " << e.what() << "\n";
        return 1;
    }
    reportRenderer(*window_, engine_.log());
    if (!window_->setIcon(game::SpriteLibrary::svg("appIcon")))
        engine_.log().warn(std::string("the window's icon could not be drawn: ") + SDL_GetError());
    auto onScreen = std::make_unique<engine::SdlRenderer>(*window_);
    onScreen->setSkipUnchangedFrames(true);
    drawing_ = onScreen.get();
    engine_.setRenderer(std::move(onScreen));
    windowInput_ = std::make_unique<engine::SdlEventPump>(*window_);
    engine_.setClock(std::make_unique<engine::RealClock>());
    // Silent with one warning when there is no sound device; sound comes
    // back when one is plugged in.
    engine_.setAudioBackend(engine::SdlAudio::reconnecting(engine_.log()));
    return std::nullopt;
}

void ProgramRun::chooseAdverts() {
    if (cl_.ads == AdsChoice::Local)
        engine_.setAdService(
            std::make_unique<engine::LocalAdService>(engine_, game::houseAdvertCards(engine_.state<game::Art>())));
    else
        engine_.setAdService(std::make_unique<engine::NullAdService>());
}

// The autoplayer presses the buttons; in a window the window's own events
// still come first, so it can be closed.
void ProgramRun::makeAutoplayer() {
    if (!cl_.autoplay) {
        if (windowInput_) engine_.setInputSource(std::move(windowInput_));
        return;
    }
    Autoplayer::Settings settings;
    settings.accuracy = *cl_.autoplay;
    settings.randomAccuracy = cl_.autoplayRandom;
    settings.randomInput = cl_.randomInput;
    settings.seed = options_.seed;
    if (cl_.tables) settings.tables = *cl_.tables;
    if (cl_.logAutoplay)
        settings.onSight = [&err = err_](std::string_view sight) {
            err << "multiplyjump: autoplay sees " + std::string(sight) + "\n";
            err.flush();
        };
    // Begun away from the field, it goes the whole way round: two more
    // games of the same tables, other tables, two more, back to the title,
    // where calm play is switched on for the next round and off for the one
    // after, so that both kinds of game are played; and a "Play again" on a
    // panel that offers a rematch of the tricky facts becomes that, never
    // twice in a row.
    if (engine_.screenName(firstScreen_) != game::kGameScreen) {
        settings.resultsCycle = {Autoplayer::OnResults::Replay,       Autoplayer::OnResults::Replay,
                                 Autoplayer::OnResults::ChooseTables, Autoplayer::OnResults::Replay,
                                 Autoplayer::OnResults::Replay,       Autoplayer::OnResults::Back};
        settings.calmEveryOtherRound = true;
        settings.practiseWhenOffered = true;
    }
    auto player = std::make_unique<Autoplayer>(settings, std::move(windowInput_));
    autoplayer_ = player.get();
    if (cl_.logMemory)
        player->setOnGameFinished([&err = err_, &engine = engine_](const Autoplayer& a) {
            const MemoryUse use = MemoryUse::now();
            err << "multiplyjump: memory game=" << a.counts().gamesFinished << " frame=" << a.counts().frames
                << " rssKb=" << use.rssKb << " peakRssKb=" << use.peakRssKb << " heapBytes=" << use.heapBytes
                << " objects=" << engine.objectCount() << "\n";
            err.flush();
        });
    engine_.setInputSource(std::move(player));
}

ProgramRun::Exit ProgramRun::prepareDrawing() {
    if (!drawing_) return std::nullopt;
    if (!drawing_->fontError().empty()) {
        err_ << "multiplyjump: " << drawing_->fontError() << "\n";
        return 1;
    }
    for (const auto& shot : cl_.screenshots) drawing_->addScreenshot(shot.frame, shot.path);
    return std::nullopt;
}

void ProgramRun::chooseTables() {
    if (cl_.tables) {
        engine_.state<game::GameState>().timeTables = *cl_.tables;
    } else if (engine_.screenName(firstScreen_) == game::kGameScreen) {
        // A game with nothing to ask would show empty boxes.
        auto& tables = engine_.state<game::GameState>().timeTables;
        for (int t = 1; t <= 12; ++t) tables.push_back(t);
        engine_.log().info("no --tables given, so the game asks all twelve times tables");
    }
}

void ProgramRun::runFrames() {
    engine_.startScreen(firstScreen_);
    if (window_) pacer_.emplace(engine::FramePacer::intervalFor(window_->vsync(), window_->refreshRate()));
    if (window_) screenshotKey_.emplace(engine_, *drawing_);
    for (std::uint64_t frame = 0; !engine_.quitRequested() && (!cl_.frames || frame < *cl_.frames); ++frame) {
        for (const auto& tap : cl_.taps) {
            if (tap.frame != frame + 1) continue;
            engine_.input().pushPointer({engine::PointerEvent::Kind::Down, 0, {tap.x, tap.y}});
            engine_.input().pushPointer({engine::PointerEvent::Kind::Up, 0, {tap.x, tap.y}});
        }
        engine_.runFrame();
        if (frame == 0 && cl_.logStartup) logStartup();
        if (!window_) continue;
        screenshotKey_->afterFrame();
        if (auto changed = window_->stateToSave(SDL_GetTicks64())) WindowPrefs::save(*opened_.store, *changed);
        pacer_->waitForNextFrame();
    }
    if (window_)
        if (auto changed = window_->unsavedState()) WindowPrefs::save(*opened_.store, *changed);
}

void ProgramRun::logStartup() {
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_);
    char line[96];
    std::snprintf(line, sizeof line, "multiplyjump: first frame drawn after %.1f ms\n", ms.count());
    err_ << line;
    err_.flush();
}

int ProgramRun::finish() {
    if (autoplayer_ && cl_.headless) out_ << autoplayer_->summaryLine(engine_) << "\n";
    const bool shotFailed = drawing_ && drawing_->screenshotFailed();
    // The store closes before the engine that holds a pointer to it.
    engine_.setPrefs(nullptr);
    return shotFailed ? 1 : 0;
}

} // namespace app
