#pragma once

#include "engine/render/RendererChoice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Where adverts come from: the offline house adverts, or nowhere.
enum class AdsChoice { Local, None };

struct CommandLine {
    bool headless = false;
    AdsChoice ads = AdsChoice::Local;
    // How a window draws; headless runs draw off screen whatever it says.
    engine::RendererRequest renderer = engine::RendererRequest::Auto;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> prefsPath;
    std::optional<std::string> screen; // a name or a build position
    struct Screenshot {
        std::uint64_t frame;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    // A finger down and up at a point of the 1280 x 720 reference layout,
    // routed in frame `frame` (1 is the first) like a player's tap.
    struct Tap {
        std::uint64_t frame;
        float x, y;
    };
    std::vector<Tap> taps;
    std::optional<std::vector<int>> tables; // 1 to 12 each
    // Play the game screen without a person, choosing the right box with
    // this probability (0 to 1).
    std::optional<double> autoplay;
    // "--autoplay random": each game draws its own accuracy.
    bool autoplayRandom = false;
    // The autoplayer also presses, keys and points at random.
    bool randomInput = false;
    // One line on stderr with the memory in use after each game the
    // autoplayer finished.
    bool logMemory = false;
    // One line on stderr after each transaction the store committed.
    bool logCommits = false;
    bool logStartup = false;
    // With autoplay: one line on stderr each time the autoplayer finds
    // something else in front of it (a screen, a panel, an advert).
    bool logAutoplay = false;
    bool dumpPrefs = false;
    // Reports of the answer record written from the store, then the program
    // ends: a spreadsheet, a picture (a .png name) and xAPI statements.
    std::optional<std::string> exportCsv, exportReport, exportXapi;
    // An export may replace a file that is there already.
    bool force = false;
    bool exports() const { return exportCsv || exportReport || exportXapi; }
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CommandLine options;
    std::string error; // empty when the command line is fine
};

// Takes "--option value" and "--option=value" alike.
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The help text; screens are the screen names in build order.
std::string usageText(const std::vector<std::string>& screens);
// "0 "0) Title", 1 "1) SelectQuestions", ..." for messages that list them.
std::string screenList(const std::vector<std::string>& screens);

} // namespace app
