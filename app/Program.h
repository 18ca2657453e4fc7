#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The whole program behind main(): reads the command line, opens the
// preferences, builds the engine and runs frames. Returns the exit status:
// 0 done, 1 could not start, 2 bad command line.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
