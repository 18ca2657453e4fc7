#pragma once

#include "engine/render/RendererChoice.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The whole program behind main(): reads the command line, opens the
// preferences, builds the engine and runs frames. Returns the exit status:
// 0 done, 1 could not start, 2 bad command line. `probe` answers what the
// machine's OpenGL is, when the window's renderer hangs on it; empty, the
// window asks itself.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const engine::GlRendererProbe& probe = {});

} // namespace app
