#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/ProgramRun.h"

#include <chrono>
#include <ostream>

namespace app {

namespace {

void printVersion(std::ostream& out) {
    out << "multiplyjump " << MJ_VERSION << "\n"
        << "Copyright (C) 2026 MultiplyJump developers\n"
        << "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        << "This is free software: you are free to change and redistribute it.\n"
        << "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const engine::GlRendererProbe& probe) {
    const auto started = std::chrono::steady_clock::now();
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) return refuseCommandLine(err, parsed.error);
    if (parsed.options.version) {
        printVersion(out);
        return 0;
    }
    ProgramRun run(parsed.options, out, err, started);
    return run.run(probe);
}

} // namespace app
