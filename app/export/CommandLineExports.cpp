/*
 * Turns the export options of a command line into files and the outcome into an exit status. The
 * targets are listed and checked first, then one read-only snapshot of the store is opened, and
 * each export is built in memory from it before being written. Failures travel between the steps
 * as strings, where an empty one means success.
 */
#include "app/export/CommandLineExports.h"

#include "app/export/ExportFile.h"
#include "app/export/ReportContent.h"
#include "app/export/ReportPicture.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/SqlitePrefs.h"

#include <ostream>
#include <vector>

namespace app {

namespace {

enum class Kind { Csv, Report, Xapi };

struct Wanted {
    Kind kind;
    std::string path;
};

// The order is fixed here, whatever order the options were typed in, and it is also the order of
// writing. An option not given adds nothing.
std::vector<Wanted> wanted(const CommandLine& cl) {
    std::vector<Wanted> list;
    if (cl.exportCsv) list.push_back({Kind::Csv, *cl.exportCsv});
    if (cl.exportReport) list.push_back({Kind::Report, *cl.exportReport});
    if (cl.exportXapi) list.push_back({Kind::Xapi, *cl.exportXapi});
    return list;
}

// With `error` set, the other two are empty and nothing may be written.
struct Made {
    std::string bytes;
    std::string said; // the line for the user, once written
    std::string error;
};

Made make(Kind kind, const engine::PrefsStore& store, const engine::WallClock& clock, const std::string& path) {
    const std::string rows = std::to_string(store.answers().rows().size());
    switch (kind) {
    case Kind::Csv:
        return {ReportContent::csv(store, clock.nowMs()), "wrote " + rows + " answers and 156 facts to " + path, {}};
    case Kind::Xapi:
        return {ReportContent::xapi(store), "wrote " + rows + " xAPI statements to " + path, {}};
    case Kind::Report: {
        // Whole seconds, the rest dropped: 1999 ms becomes 1.
        const ReportPictureResult picture = drawReportPicture(store, std::time_t(clock.nowMs() / 1000));
        if (!picture.error.empty()) return {{}, {}, "the report picture could not be drawn: " + picture.error};
        return {std::string(picture.png.begin(), picture.png.end()), "drew the report in " + path, {}};
    }
    }
    return {};
}

} // namespace

int runExports(const CommandLine& cl, const std::string& storePath, std::ostream& out, std::ostream& err,
               engine::Log& log, const engine::WallClock& clock) {
    const std::vector<Wanted> targets = wanted(cl);
    // Every target is judged before anything is read or written, so a bad
    // one never leaves the others half done.
    for (const Wanted& w : targets) {
        if (const std::string why = ExportFile::refusal(w.path, cl.force, storePath); !why.empty()) {
            err << "multiplyjump: " << why << "\n";
            return 2;
        }
    }
    const auto snapshot = engine::SqlitePrefs::openReadOnly(storePath, log);
    if (!snapshot.values) {
        err << "multiplyjump: " << snapshot.refusal << "\n";
        return 1;
    }
    for (const Wanted& w : targets) {
        const Made made = make(w.kind, *snapshot.values, clock, w.path);
        std::string why = made.error;
        // The target is checked again inside the write, so one that passed above can still be
        // refused here, with status 1 instead of 2. Two options naming the same new path do this
        // without --force: the first creates the file, the second finds it there. Files already
        // written stay.
        if (why.empty()) why = ExportFile::write(w.path, made.bytes, cl.force, storePath);
        if (!why.empty()) {
            err << "multiplyjump: " << why << "\n";
            return 1;
        }
        out << "multiplyjump: " << made.said << "\n";
    }
    return 0;
}

} // namespace app
