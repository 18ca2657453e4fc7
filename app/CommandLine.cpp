/*
 * Turns the program's arguments into a CommandLine, and builds the help text from the same table
 * that drives the parsing. Each option is one row of kOptions: a flag row points at the bool it
 * sets, a value row at the function that reads its text and returns a refusal, or an empty string
 * when the value is fine. The parser walks the arguments once, stops at the first refusal, and
 * only then checks options against each other, because they may come in any order. The help
 * functions walk the table in its own order, so a row added there is both parsed and shown.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace app {

namespace {

// True only when the whole text is one unsigned number: "12x" leaves the x unread and is refused,
// and so is a number too big for 64 bits. On a refusal out may still hold the digits read so far
// (12 here), so callers use it only after true.
bool parseCount(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A plain decimal number from 0 to 1 ("1", "0.7", ".25", "5e-1"); no sign,
// no "nan" or "inf".
bool parseAccuracy(const std::string& text, double& out) {
    // from_chars would itself read "-0", "inf" and "nan", and "-0" would even pass the range check
    // below, so the first character has to be a digit or a point.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    // The pointer must have reached the end, so "0.5x" is refused although 0.5 was read from it.
    return ec == std::errc() && ptr == end && out >= 0.0 && out <= 1.0;
}

// Appends to out in the order written, repeats included. When it returns false, out may already
// hold the items before the bad one, so the caller passes a list it can throw away.
bool parseTables(const std::string& text, std::vector<int>& out) {
    if (text.empty()) return false;
    std::size_t start = 0;
    // The <= matters: for "3," the start lands on 2, the text's size, and one more round reads an
    // empty item, which is refused. For "3,7" the start ends on 4, past the size of 3, and the
    // loop stops.
    while (start <= text.size()) {
        // Without a further comma find gives npos, and the minimum makes the last item run to the
        // end of the text.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        std::uint64_t t = 0;
        // The range is checked on the 64-bit number, before the narrowing to int, so a huge value
        // can't wrap into 1 to 12.
        if (!parseCount(item, t) || t < 1 || t > 12) return false;
        out.push_back(int(t));
        start = comma + 1;
    }
    return true;
}

// How each option with a value is read into the command line: a refusal,
// or empty when the value is fine.
using Store = std::string (*)(const std::string& v, CommandLine& into);

// n needs no start value, since it is read only after parseCount succeeded. 0 is accepted here,
// but refusalOfWhole then turns down every screenshot and tap, whose frames begin at 1.
std::string storeFrames(const std::string& v, CommandLine& into) {
    std::uint64_t n;
    if (!parseCount(v, n)) return "--frames takes a whole number of frames, not '" + v + "'";
    into.frames = n;
    return {};
}

std::string storeSeed(const std::string& v, CommandLine& into) {
    std::uint64_t n;
    if (!parseCount(v, n)) return "--seed takes a whole number, not '" + v + "'";
    into.seed = n;
    return {};
}

// A value kept as it is written: a path, or a screen's name or position
// (checked against the screens only once they are built).
template <std::optional<std::string> CommandLine::*field>
std::string storeText(const std::string& v, CommandLine& into) {
    // The field is a template argument, not a parameter, so each use becomes a plain function of
    // the Store type that fits in the table. It takes any text, even an empty one; rows that must
    // not be empty set emptyIsMissing.
    into.*field = v;
    return {};
}

std::string storeScreenshot(const std::string& v, CommandLine& into) {
    // The first colon splits, so the path may hold more of them: "10:a:b.png" is frame 10 and the
    // path "a:b.png".
    const auto colon = v.find(':');
    std::uint64_t frame = 0;
    // The test for a missing colon has to come first: npos + 1 wraps round to 0 and would look
    // like a valid position. The second test refuses an empty path.
    if (colon == std::string::npos || colon + 1 >= v.size() || !parseCount(v.substr(0, colon), frame) || frame == 0)
        return "--screenshot takes FRAME:PATH with a frame number from 1, not '" + v + "'";
    // Added to the list, where --frames and --seed overwrite, so the option can be given several
    // times.
    into.screenshots.push_back({frame, v.substr(colon + 1)});
    return {};
}

std::string storeTap(const std::string& v, CommandLine& into) {
    const auto colon = v.find(':');
    // Looks for the comma from the colon on, so a comma that is found lies behind it and the
    // length comma - colon - 1 below can't wrap. For "5:640,360" the colon is at 1 and the comma
    // at 5, which gives x the three characters "640".
    const auto comma = v.find(',', colon == std::string::npos ? 0 : colon);
    std::uint64_t frame = 0, x = 0, y = 0;
    if (colon == std::string::npos || comma == std::string::npos || !parseCount(v.substr(0, colon), frame) ||
        frame == 0 || !parseCount(v.substr(colon + 1, comma - colon - 1), x) || !parseCount(v.substr(comma + 1), y) ||
        x >= 1280 || y >= 720)
        return "--tap takes FRAME:X,Y with a frame number from 1 and a point inside 1280x720, not '" + v + "'";
    // Whole numbers below 1280 and 720 are exact as floats.
    into.taps.push_back({frame, float(x), float(y)});
    return {};
}

// Reads into a list of its own: a refused value leaves the command line as it was, and a second
// --tables replaces the first instead of adding to it.
std::string storeTables(const std::string& v, CommandLine& into) {
    std::vector<int> tables;
    if (!parseTables(v, tables)) return "--tables takes times tables from 1 to 12 separated by commas, not '" + v + "'";
    into.tables = std::move(tables);
    return {};
}

std::string storeAutoplay(const std::string& v, CommandLine& into) {
    double accuracy = 0;
    // Set on every call, not just for "random", so that in "--autoplay random --autoplay 0.8" the
    // later value clears the earlier choice.
    into.autoplayRandom = v == "random";
    if (into.autoplayRandom) {
        // The setting each game starts from before it draws its own.
        accuracy = 1;
    } else if (!parseAccuracy(v, accuracy)) {
        return "--autoplay takes an accuracy from 0 to 1, such as 0.8, or random, not '" + v + "'";
    }
    // Filled in for "random" as well, because refusalOfWhole looks at this field to tell whether
    // --autoplay was given.
    into.autoplay = accuracy;
    return {};
}

std::string storeExportReport(const std::string& v, CommandLine& into) {
    // Any case, as a file manager shows it: "Report.PNG" is a picture too.
    std::string suffix = v.size() >= 4 ? v.substr(v.size() - 4) : std::string();
    // The cast is needed because tolower is undefined for negative values, which a char of a
    // non-ASCII file name may have. Only the copied suffix changes; the path is stored as it was
    // written.
    for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The order guards the index: a matching suffix means at least 4 characters, and ruling out
    // exactly 4 makes size - 5 valid. The last two tests refuse a bare ".png" and one right after
    // a folder, such as "out/.png", where no name stands before the ending.
    if (suffix != ".png" || v.size() == 4 || v[v.size() - 5] == '/')
        return "--export-report draws a PNG picture, so its file name must end in .png, not '" + v + "'";
    into.exportReport = v;
    return {};
}

std::string storeAds(const std::string& v, CommandLine& into) {
    // The words must match exactly, lower case included; "Local" is refused.
    if (v == "local")
        into.ads = AdsChoice::Local;
    else if (v == "none")
        into.ads = AdsChoice::None;
    else
        return "--ads takes local or none, not '" + v + "'";
    return {};
}

std::string storeRenderer(const std::string& v, CommandLine& into) {
    const auto request = engine::rendererRequestNamed(v);
    if (!request) return "--renderer takes software, gpu or auto, not '" + v + "'";
    into.renderer = *request;
    return {};
}

// One option: what the parser takes and what --help says of it.
struct Option {
    // Written with its dashes, since optionNamed compares it with the argument as typed.
    std::string_view name;
    // The value's name in the help; empty for a flag, which takes none.
    std::string_view placeholder = {};
    // The help, its lines split by "\n" and wrapped by hand to 80 columns.
    std::string_view help = {};
    // A flag sets this.
    bool CommandLine::*flag = nullptr;
    // An option with a value: the refusal when the value is missing (or,
    // with emptyIsMissing, empty), and how the value is read.
    std::string_view missing = {};
    // Tells "--prefs=" with nothing after it from a real value. Rows without it pass the empty
    // text on to their store function, whose own refusal then quotes it.
    bool emptyIsMissing = false;
    // Every row needs either a flag or a store: the parser calls store without a null check
    // whenever flag is null.
    Store store = nullptr;
    // A flag that only means something with --autoplay: the refusal without it.
    std::string_view withoutAutoplay = {};
    // The screens, one a line, follow the help.
    bool listsScreens = false;
    // Also taken, never shown.
    std::string_view alias = {};
};

// In the order --help shows them; the checks for --autoplay run in this
// order too.
const Option kOptions[] = {
    {.name = "--headless",
     .help = "run without a window or sound, on a simulated 60 fps clock",
     .flag = &CommandLine::headless},
    {.name = "--frames",
     .placeholder = "N",
     .help = "stop after N frames",
     .missing = "--frames needs a number of frames",
     .store = storeFrames},
    {.name = "--seed",
     .placeholder = "N",
     .help = "seed the game's randomness with N",
     .missing = "--seed needs a number",
     .store = storeSeed},
    {.name = "--prefs",
     .placeholder = "PATH",
     .help = "keep progress and settings in the file PATH (its folder must exist)",
     .missing = "--prefs needs a file path",
     .emptyIsMissing = true,
     .store = storeText<&CommandLine::prefsPath>},
    {.name = "--screen",
     .placeholder = "NAME|POS",
     .help = "start on the screen with that name or build position:",
     .missing = "--screen needs a screen name or build position",
     .emptyIsMissing = true,
     .store = storeText<&CommandLine::screen>,
     .listsScreens = true},
    {.name = "--screenshot",
     .placeholder = "F:PATH",
     .help = "save frame F (1 is the first) as a PNG; may be repeated",
     .missing = "--screenshot needs FRAME:PATH",
     .store = storeScreenshot},
    {.name = "--tap",
     .placeholder = "F:X,Y",
     .help = "tap the point X,Y of the 1280x720 layout in frame F; may be\n"
             "repeated",
     .missing = "--tap needs FRAME:X,Y",
     .store = storeTap},
    {.name = "--tables",
     .placeholder = "LIST",
     .help = "select these times tables before the first screen, e.g. 3,7\n"
             "(each 1 to 12); the selection screen empties the list when\n"
             "it starts, so this is for a game started with --screen (and\n"
             "for --autoplay, which picks them there); a game started\n"
             "without it asks all twelve tables",
     .missing = "--tables needs a list such as 3,7",
     .store = storeTables},
    {.name = "--autoplay",
     .placeholder = "A",
     .help = "play without a person, through the on-screen buttons,\n"
             "answering right with probability A (0 to 1); with A\n"
             "'random' each game draws its own from 0.2 to 1;\n"
             "begun on the title it goes through the tutorial, the\n"
             "selection (the --tables, else all), games, results and\n"
             "the report card, closing adverts; the choices follow\n"
             "--seed; headless runs print a summary at exit",
     .missing = "--autoplay needs an accuracy from 0 to 1, or random",
     .store = storeAutoplay},
    {.name = "--random-input",
     .help = "with --autoplay: at random moments also press every\n"
             "button on show but quit, push keys and put fingers\n"
             "down and up at random points, some of it nonsense on\n"
             "purpose (both move buttons at once, a finger never\n"
             "lifted, ...)",
     .flag = &CommandLine::randomInput,
     .withoutAutoplay = "--random-input is a way of playing for --autoplay, which is not given"},
    {.name = "--log-memory",
     .help = "with --autoplay: after each game it finished, print\n"
             "\"multiplyjump: memory game=N frame=F rssKb=R\n"
             "peakRssKb=P heapBytes=H objects=O\" on stderr, H being\n"
             "the bytes allocated and not yet freed",
     .flag = &CommandLine::logMemory,
     .withoutAutoplay = "--log-memory reports the games of --autoplay, which is not given"},
    {.name = "--ads",
     .placeholder = "local|none",
     .help = "where adverts come from: the game's own offline adverts\n"
             "(the default) or none at all",
     .missing = "--ads needs local or none",
     .store = storeAds},
    {.name = "--renderer",
     .placeholder = "software|gpu|auto",
     .help = "how the window draws: with the processor (SDL's\n"
             "software renderer), through the graphics card, or\n"
             "(auto, the default) through the card unless its OpenGL\n"
             "is a software one (llvmpipe, softpipe, swrast) or\n"
             "missing; software and gpu win over SDL_RENDER_DRIVER,\n"
             "auto follows it when it is set",
     .missing = "--renderer needs software, gpu or auto",
     .store = storeRenderer},
    {.name = "--log-commits",
     .help = "after each save that reached the disk, print one line\n"
             "\"multiplyjump: committed WORD ...\" on stderr: KEY=VALUE\n"
             "for every key of that save, then the answer record's\n"
             "changes in the order made: answers=cleared,\n"
             "answers-removed=ID,ID,..., answers-folded-below=ID (older\n"
             "rows folded into totals), and one\n"
             "answer=ID:TABLExFACTOR:PICKED:right|wrong:TRY:RAW:THINK\n"
             "per row written (PICKED: the factor whose product was\n"
             "butted; TRY: 1 for the question's first box; RAW and\n"
             "THINK in milliseconds)",
     .flag = &CommandLine::logCommits},
    {.name = "--log-startup",
     .help = "print \"multiplyjump: first frame drawn after MS ms\" on\n"
             "stderr once the first frame is on screen (or drawn\n"
             "headless), counted from the program's start",
     .flag = &CommandLine::logStartup},
    {.name = "--log-autoplay",
     .help = "with --autoplay: print one line \"multiplyjump: autoplay\n"
             "sees WHAT\" on stderr each time what it has in front of it\n"
             "changes (title, tutorial, selection, game, results,\n"
             "report card, advert)",
     .flag = &CommandLine::logAutoplay,
     .withoutAutoplay = "--log-autoplay only goes with --autoplay"},
    {.name = "--dump-prefs",
     .help = "print every stored value as key=value and exit; in a key\n"
             "a backslash shows as \\\\, a line break as \\n, a\n"
             "carriage return as \\r, a tab as \\t and any other\n"
             "control character as \\xHH",
     .flag = &CommandLine::dumpPrefs},
    {.name = "--export-csv",
     .placeholder = "PATH",
     .help = "write every answer kept and a line for each of the 156\n"
             "facts to the spreadsheet file PATH (CSV, UTF-8) and exit",
     .missing = "--export-csv needs a file path",
     .emptyIsMissing = true,
     .store = storeText<&CommandLine::exportCsv>},
    {.name = "--export-report",
     .placeholder = "PATH",
     .help = "draw the facts, the tables' record and today's date as\n"
             "one picture in PATH (a .png name) and exit",
     .missing = "--export-report needs a file path ending in .png",
     .emptyIsMissing = true,
     .store = storeExportReport},
    {.name = "--export-xapi",
     .placeholder = "PATH",
     .help = "write every answer kept as an xAPI 1.0.3 statement, all\n"
             "in one JSON array, to PATH and exit; the exports only\n"
             "read the store (--prefs, else the player's own), never\n"
             "change it, and refuse a path whose folder is missing, a\n"
             "folder, a link, a file that is not a regular one, the\n"
             "store and the files beside it",
     .missing = "--export-xapi needs a file path",
     .emptyIsMissing = true,
     .store = storeText<&CommandLine::exportXapi>},
    {.name = "--force",
     .help = "let an export replace a file that is there already",
     .flag = &CommandLine::force},
    {.name = "--help", .help = "show this help and exit", .flag = &CommandLine::help, .alias = "-h"},
    {.name = "--version", .help = "show the version and exit", .flag = &CommandLine::version},
};

// Only a full name or alias matches; a shortened "--frame" is unknown. The pointer leads into the
// constant table, so it stays valid for the whole run.
const Option* optionNamed(std::string_view name) {
    // Most rows have an empty alias, and without the test for that an empty argument would match
    // the first of them, --headless.
    for (const Option& o : kOptions)
        if (name == o.name || (!o.alias.empty() && name == o.alias)) return &o;
    return nullptr;
}

// Where every option's help starts, and the screens' list under --screen.
constexpr std::size_t kHelpColumn = 22;
// Two columns further in than the help text, so the screens stand out as a list below it.
constexpr std::size_t kScreenColumn = 24;

// "  --frames N          stop after N frames", the help's further lines
// under its first. Two spaces at least between an option and its text:
// help2man, which makes the manual page from this text, splits them there;
// an option too long for that has its text on the next line.
void describe(const Option& o, const std::vector<std::string>& screens, std::string& text) {
    std::string head = "  " + std::string(o.name);
    if (!o.placeholder.empty()) head += " " + std::string(o.placeholder);
    // The 2 is the smallest gap allowed before the text. "  --frames N" has 12 characters and is
    // padded to 22; "  --screenshot F:PATH" has 21, which with the gap makes 23, so its text
    // starts on a new line, indented to the same column.
    if (head.size() + 2 > kHelpColumn) head += "\n" + std::string(kHelpColumn, ' ');
    else head.resize(kHelpColumn, ' ');
    text += head;
    std::string_view help = o.help;
    // Runs at least once, and leaves through the break after the last line. Only lines after the
    // first are indented here, because the head already brought the first one to its column.
    for (bool first = true;; first = false) {
        const std::size_t end = std::min(help.find('\n'), help.size());
        if (!first) text += std::string(kHelpColumn, ' ');
        text += std::string(help.substr(0, end)) + "\n";
        if (end == help.size()) break;
        // Drops the line just written together with its line break.
        help.remove_prefix(end + 1);
    }
    if (!o.listsScreens) return;
    // Numbers the screens from 0 by their place in the list, as screenList does.
    for (std::size_t i = 0; i < screens.size(); ++i)
        text += std::string(kScreenColumn, ' ') + std::to_string(i) + "  \"" + screens[i] + "\"\n";
}

// Gives the first refusal that applies, or an empty string when the exports fit together.
std::string refusalOfExports(const CommandLine& cl) {
    // Has to stand before the early return below, which would otherwise let --force pass without
    // an export.
    if (cl.force && !cl.exports()) return "--force lets an export replace a file, and no --export-... is given";
    if (!cl.exports()) return {};
    const std::optional<std::string>* named[] = {&cl.exportCsv, &cl.exportReport, &cl.exportXapi};
    // j starts behind i, so each pair is compared once and no export with itself. The paths are
    // compared as written, and only when both were given.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            if (*named[i] && *named[j] && **named[i] == **named[j])
                return "two exports name the same file '" + **named[i] + "'";
    if (cl.dumpPrefs) return "--dump-prefs and an export each print or write the store: give one at a time";
    return {};
}

// Cross-option refusals, once every option is read.
std::string refusalOfWhole(const CommandLine& cl) {
    // Only one refusal is reported, and those about exports come first.
    if (std::string e = refusalOfExports(cl); !e.empty()) return e;
    if (!cl.autoplay) {
        // A row with a withoutAutoplay text must also have a flag, since the member pointer is
        // followed without a check.
        for (const Option& o : kOptions)
            if (!o.withoutAutoplay.empty() && cl.*o.flag) return std::string(o.withoutAutoplay);
    }
    // The remaining checks compare with the last frame, and without --frames there is none.
    if (!cl.frames) return {};
    for (const auto& shot : cl.screenshots) {
        // Frames count from 1, so the last one itself is allowed: with --frames 100 a shot of
        // frame 100 passes and 101 is refused. This can't be checked in storeScreenshot, as
        // --frames may come later among the arguments.
        if (shot.frame > *cl.frames)
            return "--screenshot asks for frame " + std::to_string(shot.frame) + ", but --frames " +
                   std::to_string(*cl.frames) + " stops before it";
    }
    for (const auto& tap : cl.taps) {
        if (tap.frame > *cl.frames)
            return "--tap asks for frame " + std::to_string(tap.frame) + ", but --frames " +
                   std::to_string(*cl.frames) + " stops before it";
    }
    return {};
}

} // namespace

// All screens on one line, such as 0 "A", 1 "B"; empty when there are none.
std::string screenList(const std::vector<std::string>& screens) {
    std::string list;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(i) + " \"" + screens[i] + "\"";
    }
    return list;
}

// The screens go to every row, but describe prints them only under the one with listsScreens.
std::string usageText(const std::vector<std::string>& screens) {
    std::string text = "Usage: multiplyjump [options]\n"
                       "Options take their value as --option VALUE or --option=VALUE.\n";
    for (const Option& o : kOptions) describe(o, screens, text);
    return text;
}

// The arguments must come without the program's name, as the first is already read as an option.
// On an error the options hold whatever was read before it, so the caller has to look at error
// first. --help and --version are only recorded here, and acting on them is left to the caller.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        std::string a = args[i];
        // GNU style: "--frames=10" is "--frames 10". Only an option's own
        // "=" splits; a value may hold more of them.
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0) {
            // Splits at the first "=", so "--prefs=a=b" gives the value "a=b". An alias with one
            // dash isn't split: "-h=1" is looked up whole and is unknown.
            if (const auto eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        const Option* o = optionNamed(a);
        if (!o) {
            // Quotes the argument as typed, with the "=" part that was cut from a.
            r.error = "unknown option '" + args[i] + "'";
        } else if (o->flag) {
            // "--headless=" is refused too: an empty inline value still counts as given.
            if (inlineValue) r.error = a + " takes no value, not '" + *inlineValue + "'";
            else r.options.*o->flag = true;
        } else {
            std::optional<std::string> v = inlineValue;
            // Moving i on here keeps the loop from reading the value as an option. The next
            // argument is taken whatever it looks like, so "--frames --headless" ends in the
            // refusal of storeFrames. An inline value, even an empty one, leaves the next argument
            // alone.
            if (!v && i + 1 < args.size()) v = args[++i];
            if (!v || (o->emptyIsMissing && v->empty())) r.error = o->missing;
            else r.error = o->store(*v, r.options);
        }
    }
    // Runs only when each option was read without a refusal, so the first error found isn't
    // overwritten.
    if (r.error.empty()) r.error = refusalOfWhole(r.options);
    return r;
}

} // namespace app
