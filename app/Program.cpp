#include "app/Program.h"

#include "app/Autoplayer.h"
#include "app/CommandLine.h"
#include "app/LifecycleWatch.h"
#include "app/MemoryUse.h"
#include "app/ScreenshotKey.h"
#include "app/WindowPrefs.h"
#include "engine/audio/AudioBackend.h"
#include "engine/ads/LocalAdService.h"
#include "engine/audio/ReconnectingAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/prefs/PrintedKey.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "game/ads/HouseAdvertCards.h"
#include "game/art/Art.h"
#include "game/art/SpriteLibrary.h"
#include "game/layouts/Screens.h"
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

constexpr const char* kWindowTitle = "MultiplyJump - times tables";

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

} // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const engine::GlRendererProbe& probe) {
    const auto started = std::chrono::steady_clock::now();
    auto refuse = [&err](const std::string& message) {
        err << "multiplyjump: " << message << "\n" << "Try 'multiplyjump --help'.\n";
        return 2;
    };
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) return refuse(parsed.error);
    const CommandLine& cl = parsed.options;
    if (cl.version) {
        out << "multiplyjump " << MJ_VERSION << "\n"
            << "Copyright (C) 2026 MultiplyJump developers\n"
            << "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            << "This is free software: you are free to change and redistribute it.\n"
            << "There is NO WARRANTY, to the extent permitted by law.\n";
        return 0;
    }

    engine::Engine::Options options;
    options.seed = cl.seed ? *cl.seed : std::random_device{}();
    // The window owns the SDL renderer that the engine draws with, so it is
    // made before the engine and goes after it.
    std::unique_ptr<engine::SdlWindow> window;
    engine::Engine engine(options);
    engine.log().setSink([&err](engine::LogLevel level, std::string_view message) {
        err << "multiplyjump: ";
        if (level == engine::LogLevel::Warning) err << "warning: ";
        if (level == engine::LogLevel::Error) err << "error: ";
        err << message << "\n";
        err.flush();
    });
    game::registerScreens(engine);
    if (cl.help) {
        out << usageText(screenNames(engine));
        return 0;
    }

    // Every argument is checked before anything on disk is looked at.
    std::size_t firstScreen = 0;
    if (cl.screen && !resolveScreen(engine, *cl.screen, firstScreen))
        return refuse("no screen named or numbered '" + *cl.screen + "'; the screens are " +
                      screenList(screenNames(engine)));

    // Only now, with every argument accepted, does the program touch the disk.
    const auto prefsLocation =
        cl.prefsPath ? engine::SqlitePrefs::Location::Given : engine::SqlitePrefs::Location::Default;
    const std::string prefsPath = cl.prefsPath ? *cl.prefsPath : engine::SqlitePrefs::defaultPath();
    if (cl.dumpPrefs) {
        auto snapshot = engine::SqlitePrefs::openReadOnly(prefsPath, engine.log());
        if (!snapshot.values) {
            err << "multiplyjump: " << snapshot.refusal << "\n";
            return 1;
        }
        for (const std::string& key : snapshot.values->keys())
            out << engine::printedKey(key) << "=" << snapshot.values->getInt(key) << "\n";
        return 0;
    }

    if (!cl.headless && !displayAvailable()) {
        err << "multiplyjump: cannot open a window: no display (set DISPLAY, or run with --headless)\n";
        return 1;
    }

    // Opened before any window or sound, so a refusal never flashes a window
    // and the window can read its remembered size. Declared after the engine,
    // so it closes first: it writes to the engine's log.
    auto opened = engine::SqlitePrefs::open(prefsPath, engine.log(), prefsLocation);
    if (!opened.store) {
        err << "multiplyjump: " << opened.refusal << "\n";
        return opened.refused == engine::SqlitePrefs::OpenResult::Refusal::BadPath ? 2 : 1;
    }
    // Null for a store that only keeps progress in memory: it commits
    // nothing, so there is nothing to report and nothing that can fail.
    auto* onDisk = dynamic_cast<engine::SqlitePrefs*>(opened.store.get());
    if (cl.logCommits && onDisk) {
        onDisk->setCommitListener([&err](const engine::SqlitePrefs::Committed& committed) {
            // One write for the whole line, so a kill never leaves half of it.
            std::string line = "multiplyjump: committed";
            for (const auto& [key, value] : committed) line += " " + key + "=" + std::to_string(value);
            line += "\n";
            err << line;
            err.flush();
        });
    }
    game::StoredKeys::repair(*opened.store, engine.log());
    engine.state<game::StoreNotice>().text = opened.notice;
    // Saving can also start failing (or work again) while the game runs.
    if (onDisk) onDisk->setNoticeListener(game::StoreNotice::savingListener(engine));
    engine.setPrefs(opened.store.get());
    // A phone may end the game in the background without another word.
    const LifecycleWatch lifecycle(engine, onDisk);

    engine::SdlRenderer* drawing = nullptr;
    std::unique_ptr<engine::InputSource> windowInput;
    if (cl.headless) {
        if (!cl.screenshots.empty()) {
            auto offscreen = engine::SdlRenderer::offscreen();
            if (!offscreen) {
                err << "multiplyjump: cannot draw off screen: " << SDL_GetError() << "\n";
                return 1;
            }
            offscreen->setDrawEveryFrame(false);
            drawing = offscreen.get();
            engine.setRenderer(std::move(offscreen));
        }
    } else {
        try {
            window = std::make_unique<engine::SdlWindow>(kWindowTitle, WindowPrefs::load(*opened.store), cl.renderer,
                                                          probe);
        } catch (const std::exception& e) {
            err << "multiplyjump: " << e.what() << "\n";
            return 1;
        }
        reportRenderer(*window, engine.log());
        if (!window->setIcon(game::SpriteLibrary::svg("appIcon")))
            engine.log().warn(std::string("the window's icon could not be drawn: ") + SDL_GetError());
        auto onScreen = std::make_unique<engine::SdlRenderer>(*window);
        onScreen->setSkipUnchangedFrames(true);
        drawing = onScreen.get();
        engine.setRenderer(std::move(onScreen));
        windowInput = std::make_unique<engine::SdlEventPump>(*window);
        engine.setClock(std::make_unique<engine::RealClock>());
        // Silent with one warning when there is no sound device; sound comes
        // back when one is plugged in.
        engine.setAudioBackend(engine::SdlAudio::reconnecting(engine.log()));
    }
    engine.setPlatform(engine::platformNamed(SDL_GetPlatform()));
    if (cl.ads == AdsChoice::Local)
        engine.setAdService(
            std::make_unique<engine::LocalAdService>(engine, game::houseAdvertCards(engine.state<game::Art>())));
    else
        engine.setAdService(std::make_unique<engine::NullAdService>());
    // The autoplayer presses the buttons; in a window the window's own events
    // still come first, so it can be closed.
    Autoplayer* autoplayer = nullptr;
    if (cl.autoplay) {
        Autoplayer::Settings settings;
        settings.accuracy = *cl.autoplay;
        settings.randomAccuracy = cl.autoplayRandom;
        settings.randomInput = cl.randomInput;
        settings.seed = options.seed;
        if (cl.tables) settings.tables = *cl.tables;
        if (cl.logAutoplay)
            settings.onSight = [&err](std::string_view sight) {
                err << "multiplyjump: autoplay sees " + std::string(sight) + "\n";
                err.flush();
            };
        // Begun away from the field, it goes the whole way round: two more
        // games of the same tables, other tables, two more, back to the title.
        if (engine.screenName(firstScreen) != game::kGameScreen)
            settings.resultsCycle = {Autoplayer::OnResults::Replay,       Autoplayer::OnResults::Replay,
                                     Autoplayer::OnResults::ChooseTables, Autoplayer::OnResults::Replay,
                                     Autoplayer::OnResults::Replay,       Autoplayer::OnResults::Back};
        auto player = std::make_unique<Autoplayer>(settings, std::move(windowInput));
        autoplayer = player.get();
        if (cl.logMemory)
            player->setOnGameFinished([&err, &engine](const Autoplayer& a) {
                const MemoryUse use = MemoryUse::now();
                err << "multiplyjump: memory game=" << a.counts().gamesFinished << " frame=" << a.counts().frames
                    << " rssKb=" << use.rssKb << " peakRssKb=" << use.peakRssKb << " heapBytes=" << use.heapBytes
                    << " objects=" << engine.objectCount() << "\n";
                err.flush();
            });
        engine.setInputSource(std::move(player));
    } else if (windowInput) {
        engine.setInputSource(std::move(windowInput));
    }
    if (drawing) {
        if (!drawing->fontError().empty()) {
            err << "multiplyjump: " << drawing->fontError() << "\n";
            return 1;
        }
        for (const auto& shot : cl.screenshots) drawing->addScreenshot(shot.frame, shot.path);
    }

    if (cl.tables) {
        engine.state<game::GameState>().timeTables = *cl.tables;
    } else if (engine.screenName(firstScreen) == game::kGameScreen) {
        // A game with nothing to ask would show empty boxes.
        auto& tables = engine.state<game::GameState>().timeTables;
        for (int t = 1; t <= 12; ++t) tables.push_back(t);
        engine.log().info("no --tables given, so the game asks all twelve times tables");
    }
    engine.startScreen(firstScreen);
    std::optional<engine::FramePacer> pacer;
    if (window) pacer.emplace(engine::FramePacer::intervalFor(window->vsync(), window->refreshRate()));
    std::optional<ScreenshotKey> screenshotKey;
    if (window) screenshotKey.emplace(engine, *drawing);
    for (std::uint64_t frame = 0; !engine.quitRequested() && (!cl.frames || frame < *cl.frames); ++frame) {
        for (const auto& tap : cl.taps) {
            if (tap.frame != frame + 1) continue;
            engine.input().pushPointer({engine::PointerEvent::Kind::Down, 0, {tap.x, tap.y}});
            engine.input().pushPointer({engine::PointerEvent::Kind::Up, 0, {tap.x, tap.y}});
        }
        engine.runFrame();
        if (frame == 0 && cl.logStartup) {
            const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
            char line[96];
            std::snprintf(line, sizeof line, "multiplyjump: first frame drawn after %.1f ms\n", ms.count());
            err << line;
            err.flush();
        }
        if (!window) continue;
        screenshotKey->afterFrame();
        if (auto changed = window->stateToSave(SDL_GetTicks64())) WindowPrefs::save(*opened.store, *changed);
        pacer->waitForNextFrame();
    }
    if (window)
        if (auto changed = window->unsavedState()) WindowPrefs::save(*opened.store, *changed);
    if (autoplayer && cl.headless) out << autoplayer->summaryLine(engine) << "\n";
    const bool shotFailed = drawing && drawing->screenshotFailed();
    // The store closes before the engine that holds a pointer to it.
    engine.setPrefs(nullptr);
    return shotFailed ? 1 : 0;
}

} // namespace app
