/*
 * Starts the translations and, when the options and SDL_RENDER_DRIVER call for it, the OpenGL
 * probe, then returns what runProgram answers.
 */
#include "app/OpenGlProbe.h"
#include "app/Program.h"
#include "engine/core/Translate.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    engine::startTranslations(MJ_LOCALE_DIR);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Forked now, while the program is still one thread.
    std::unique_ptr<app::OpenGlProbe> openGl;
    // Parsed here only to decide on the probe: an error just skips it, and runProgram gets the
    // arguments unparsed.
    const app::ParseResult parsed = app::parseCommandLine(args);
    if (parsed.error.empty() && app::OpenGlProbe::wanted(parsed.options, std::getenv("SDL_RENDER_DRIVER")))
        openGl = app::OpenGlProbe::start();
    engine::GlRendererProbe probe;
    if (openGl) probe = [&openGl] { return openGl->answer(); };
    return app::runProgram(args, std::cout, std::cerr, probe);
}
