#pragma once

#include "app/CommandLine.h"

#include <iosfwd>
#include <string>

namespace engine {
class Log;
class WallClock;
} // namespace engine

namespace app {

// --export-csv, --export-report and --export-xapi: every target is checked
// before the store is read, the store is read as a snapshot that leaves it
// as it is, and each file is written whole or not at all. One line on `out`
// for each file written. The exit status: 0, 2 for a target refused, 1 when
// the store cannot be read or a file cannot be written.
int runExports(const CommandLine& cl, const std::string& storePath, std::ostream& out, std::ostream& err,
               engine::Log& log, const engine::WallClock& clock);

} // namespace app
