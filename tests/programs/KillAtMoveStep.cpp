// The game itself, ended by SIGKILL right after step N of moving a store
// aside, for a test that kills it at each step in turn. A run that never
// reaches step N ends as the game would.
//     kill_at_move_step N [GAME ARGUMENTS...]
#include "app/Program.h"
#include "engine/prefs/SqlitePrefs.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

int killAt = 0;

void killAtStep(int step) {
    if (step == killAt) std::raise(SIGKILL);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kill_at_move_step N [GAME ARGUMENTS...]\n", stderr);
        return 2;
    }
    killAt = std::stoi(argv[1]);
    engine::SqlitePrefs::setMoveAsideStepHook(killAtStep);
    std::vector<std::string> args(argv + 2, argv + argc);
    return app::runProgram(args, std::cout, std::cerr);
}
