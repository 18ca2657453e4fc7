#include "app/Program.h"

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/layouts/Screens.h"

#include <charconv>
#include <ostream>
#include <random>

namespace app {

namespace {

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

} // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "multiplyjump: " << parsed.error << "\n" << "Try 'multiplyjump --help'.\n";
        return 2;
    }
    const CommandLine& cl = parsed.options;
    if (cl.help) {
        out << usageText();
        return 0;
    }
    if (cl.version) {
        out << "multiplyjump " << MJ_VERSION << "\n";
        return 0;
    }

    engine::Engine::Options options;
    options.seed = cl.seed ? *cl.seed : std::random_device{}();
    engine::Engine engine(options);
    game::registerScreens(engine);

    std::size_t firstScreen = 0;
    if (cl.screen && !resolveScreen(engine, *cl.screen, firstScreen)) {
        err << "multiplyjump: no screen named or numbered '" << *cl.screen << "'\n";
        return 2;
    }
    if (!cl.headless) {
        err << "multiplyjump: this build has no window yet; run it with --headless\n";
        return 1;
    }

    engine::MemoryPrefs prefs;
    engine.setPrefs(&prefs);
    engine.startScreen(firstScreen);
    for (std::uint64_t frame = 0; !engine.quitRequested() && (!cl.frames || frame < *cl.frames); ++frame)
        engine.runFrame();
    return 0;
}

} // namespace app
