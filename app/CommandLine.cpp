#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace app {

namespace {

bool parseCount(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A plain decimal number from 0 to 1 ("1", "0.7", ".25", "5e-1"); no sign,
// no "nan" or "inf".
bool parseAccuracy(const std::string& text, double& out) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    return ec == std::errc() && ptr == end && out >= 0.0 && out <= 1.0;
}

bool parseTables(const std::string& text, std::vector<int>& out) {
    if (text.empty()) return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        std::uint64_t t = 0;
        if (!parseCount(item, t) || t < 1 || t > 12) return false;
        out.push_back(int(t));
        start = comma + 1;
    }
    return true;
}

} // namespace

std::string screenList(const std::vector<std::string>& screens) {
    std::string list;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(i) + " \"" + screens[i] + "\"";
    }
    return list;
}

std::string usageText(const std::vector<std::string>& screens) {
    std::string text =
        "Usage: multiplyjump [options]\n"
        "Options take their value as --option VALUE or --option=VALUE.\n"
        "  --headless          run without a window or sound, on a simulated 60 fps clock\n"
        "  --frames N          stop after N frames\n"
        "  --seed N            seed the game's randomness with N\n"
        "  --prefs PATH        keep progress and settings in the file PATH (its folder must exist)\n"
        "  --screen NAME|POS   start on the screen with that name or build position:\n";
    for (std::size_t i = 0; i < screens.size(); ++i)
        text += "                        " + std::to_string(i) + "  \"" + screens[i] + "\"\n";
    // Two spaces at least between an option and its text: help2man, which
    // makes the manual page from this text, splits them there.
    text += "  --screenshot F:PATH\n"
            "                      save frame F (1 is the first) as a PNG; may be repeated\n"
            "  --tap F:X,Y         tap the point X,Y of the 1280x720 layout in frame F; may be\n"
            "                      repeated\n"
            "  --tables LIST       select these times tables before the first screen, e.g. 3,7\n"
            "                      (each 1 to 12); the selection screen empties the list when\n"
            "                      it starts, so this is for a game started with --screen (and\n"
            "                      for --autoplay, which picks them there); a game started\n"
            "                      without it asks all twelve tables\n"
            "  --autoplay A        play without a person, through the on-screen buttons,\n"
            "                      answering right with probability A (0 to 1); with A\n"
            "                      'random' each game draws its own from 0.2 to 1;\n"
            "                      begun on the title it goes through the tutorial, the\n"
            "                      selection (the --tables, else all), games, results and\n"
            "                      the report card, closing adverts; the choices follow\n"
            "                      --seed; headless runs print a summary at exit\n"
            "  --random-input      with --autoplay: at random moments also press every\n"
            "                      button on show but quit, push keys and put fingers\n"
            "                      down and up at random points, some of it nonsense on\n"
            "                      purpose (both move buttons at once, a finger never\n"
            "                      lifted, ...)\n"
            "  --log-memory        with --autoplay: after each game it finished, print\n"
            "                      \"multiplyjump: memory game=N frame=F rssKb=R\n"
            "                      peakRssKb=P heapBytes=H objects=O\" on stderr, H being\n"
            "                      the bytes allocated and not yet freed\n"
            "  --ads local|none    where adverts come from: the game's own offline adverts\n"
            "                      (the default) or none at all\n"
            "  --renderer software|gpu|auto\n"
            "                      how the window draws: with the processor (SDL's\n"
            "                      software renderer), through the graphics card, or\n"
            "                      (auto, the default) through the card unless its OpenGL\n"
            "                      is a software one (llvmpipe, softpipe, swrast) or\n"
            "                      missing; software and gpu win over SDL_RENDER_DRIVER,\n"
            "                      auto follows it when it is set\n"
            "  --log-commits       after each save that reached the disk, print one line\n"
            "                      \"multiplyjump: committed KEY=VALUE ...\" on stderr\n"
            "  --log-startup       print \"multiplyjump: first frame drawn after MS ms\" on\n"
            "                      stderr once the first frame is on screen (or drawn\n"
            "                      headless), counted from the program's start\n"
            "  --log-autoplay      with --autoplay: print one line \"multiplyjump: autoplay\n"
            "                      sees WHAT\" on stderr each time what it has in front of it\n"
            "                      changes (title, tutorial, selection, game, results,\n"
            "                      report card, advert)\n"
            "  --dump-prefs        print every stored value as key=value and exit; in a key\n"
            "                      a backslash shows as \\\\, a line break as \\n, a\n"
            "                      carriage return as \\r, a tab as \\t and any other\n"
            "                      control character as \\xHH\n"
            "  --help              show this help and exit\n"
            "  --version           show the version and exit\n";
    return text;
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // GNU style: "--frames=10" is "--frames 10". Only an option's own
        // "=" splits; a value may hold more of them.
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0) {
            if (const auto eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto flag = [&](bool& out) {
            if (inlineValue) return false;
            out = true;
            return true;
        };
        const std::string noValue = a + " takes no value, not '" + inlineValue.value_or("") + "'";
        std::string v;
        if (a == "--headless") {
            if (!flag(r.options.headless)) return fail(noValue);
        } else if (a == "--help" || a == "-h") {
            if (!flag(r.options.help)) return fail(noValue);
        } else if (a == "--version") {
            if (!flag(r.options.version)) return fail(noValue);
        } else if (a == "--frames") {
            std::uint64_t n;
            if (!value(v)) return fail("--frames needs a number of frames");
            if (!parseCount(v, n)) return fail("--frames takes a whole number of frames, not '" + v + "'");
            r.options.frames = n;
        } else if (a == "--seed") {
            std::uint64_t n;
            if (!value(v)) return fail("--seed needs a number");
            if (!parseCount(v, n)) return fail("--seed takes a whole number, not '" + v + "'");
            r.options.seed = n;
        } else if (a == "--prefs") {
            if (!value(v) || v.empty()) return fail("--prefs needs a file path");
            r.options.prefsPath = v;
        } else if (a == "--screen") {
            if (!value(v) || v.empty()) return fail("--screen needs a screen name or build position");
            r.options.screen = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs FRAME:PATH");
            const auto colon = v.find(':');
            std::uint64_t frame = 0;
            if (colon == std::string::npos || colon + 1 >= v.size() || !parseCount(v.substr(0, colon), frame) ||
                frame == 0)
                return fail("--screenshot takes FRAME:PATH with a frame number from 1, not '" + v + "'");
            r.options.screenshots.push_back({frame, v.substr(colon + 1)});
        } else if (a == "--tap") {
            if (!value(v)) return fail("--tap needs FRAME:X,Y");
            const auto colon = v.find(':');
            const auto comma = v.find(',', colon == std::string::npos ? 0 : colon);
            std::uint64_t frame = 0, x = 0, y = 0;
            if (colon == std::string::npos || comma == std::string::npos || !parseCount(v.substr(0, colon), frame) ||
                frame == 0 || !parseCount(v.substr(colon + 1, comma - colon - 1), x) ||
                !parseCount(v.substr(comma + 1), y) || x >= 1280 || y >= 720)
                return fail("--tap takes FRAME:X,Y with a frame number from 1 and a point inside 1280x720, not '" +
                            v + "'");
            r.options.taps.push_back({frame, float(x), float(y)});
        } else if (a == "--tables") {
            std::vector<int> tables;
            if (!value(v)) return fail("--tables needs a list such as 3,7");
            if (!parseTables(v, tables))
                return fail("--tables takes times tables from 1 to 12 separated by commas, not '" + v + "'");
            r.options.tables = std::move(tables);
        } else if (a == "--autoplay") {
            double accuracy = 0;
            if (!value(v)) return fail("--autoplay needs an accuracy from 0 to 1, or random");
            r.options.autoplayRandom = v == "random";
            if (r.options.autoplayRandom) {
                // The setting each game starts from before it draws its own.
                accuracy = 1;
            } else if (!parseAccuracy(v, accuracy)) {
                return fail("--autoplay takes an accuracy from 0 to 1, such as 0.8, or random, not '" + v + "'");
            }
            r.options.autoplay = accuracy;
        } else if (a == "--ads") {
            if (!value(v)) return fail("--ads needs local or none");
            if (v == "local")
                r.options.ads = AdsChoice::Local;
            else if (v == "none")
                r.options.ads = AdsChoice::None;
            else
                return fail("--ads takes local or none, not '" + v + "'");
        } else if (a == "--renderer") {
            if (!value(v)) return fail("--renderer needs software, gpu or auto");
            const auto request = engine::rendererRequestNamed(v);
            if (!request) return fail("--renderer takes software, gpu or auto, not '" + v + "'");
            r.options.renderer = *request;
        } else if (a == "--random-input") {
            if (!flag(r.options.randomInput)) return fail(noValue);
        } else if (a == "--log-memory") {
            if (!flag(r.options.logMemory)) return fail(noValue);
        } else if (a == "--log-commits") {
            if (!flag(r.options.logCommits)) return fail(noValue);
        } else if (a == "--log-startup") {
            if (!flag(r.options.logStartup)) return fail(noValue);
        } else if (a == "--log-autoplay") {
            if (!flag(r.options.logAutoplay)) return fail(noValue);
        } else if (a == "--dump-prefs") {
            if (!flag(r.options.dumpPrefs)) return fail(noValue);
        } else {
            return fail("unknown option '" + args[i] + "'");
        }
    }
    if (!r.options.autoplay) {
        if (r.options.randomInput) return fail("--random-input is a way of playing for --autoplay, which is not given");
        if (r.options.logMemory) return fail("--log-memory reports the games of --autoplay, which is not given");
        if (r.options.logAutoplay) return fail("--log-autoplay only goes with --autoplay");
    }
    if (r.options.frames) {
        for (const auto& shot : r.options.screenshots) {
            if (shot.frame > *r.options.frames)
                return fail("--screenshot asks for frame " + std::to_string(shot.frame) + ", but --frames " +
                            std::to_string(*r.options.frames) + " stops before it");
        }
        for (const auto& tap : r.options.taps) {
            if (tap.frame > *r.options.frames)
                return fail("--tap asks for frame " + std::to_string(tap.frame) + ", but --frames " +
                            std::to_string(*r.options.frames) + " stops before it");
        }
    }
    return r;
}

} // namespace app
