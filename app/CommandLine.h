#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> prefsPath;
    std::optional<std::string> screen; // a name or a build position
    struct Screenshot {
        std::uint64_t frame;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    std::optional<std::vector<int>> tables; // 1 to 12 each
    bool dumpPrefs = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CommandLine options;
    std::string error; // empty when the command line is fine
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace app
