/*
 * Saves the parents' report on request and words the outcome. save() finds the folder, draws the
 * picture, makes the CSV and hands both to ReportFiles; the first step that fails ends it through
 * notSaved(). offer() puts that call, or a refusal, into the engine's ReportSaving state to be
 * called later.
 */
#include "app/export/ReportToDocuments.h"

#include "app/UserFolder.h"
#include "app/export/ReportContent.h"
#include "app/export/ReportFiles.h"
#include "app/export/ReportPicture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "game/shared/ReportSaving.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace app {

namespace {

std::string notSaved(engine::Log& log, const std::string& reason) {
    log.warn("report not saved: " + reason);
    return engine::trFormat("Report not saved: %s", reason);
}

} // namespace

ReportToDocuments::Environment ReportToDocuments::systemEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string ReportToDocuments::save(const engine::PrefsStore& store, std::int64_t nowMs, engine::Log& log,
                                    const Environment& environment) {
    const UserFolder folder =
        UserFolder::find(UserFolder::kDocuments, environment("HOME"), environment("XDG_CONFIG_HOME"));
    // A warning does not stop the save; only an empty path does.
    if (!folder.warning.empty()) log.warn(folder.warning);
    if (folder.path.empty()) return notSaved(log, folder.error);
    if (folder.created) log.info("made the documents folder " + folder.path);
    // Whole seconds for the picture and the file names, so 5999 becomes 5; the CSV still gets the
    // full milliseconds.
    const std::time_t now = std::time_t(nowMs / 1000);
    // Drawn before either file is written, so a failure here leaves no report file behind.
    const ReportPictureResult picture = drawReportPicture(store, now);
    if (!picture.error.empty()) return notSaved(log, "the picture could not be drawn: " + picture.error);
    const std::string csv = ReportContent::csv(store, nowMs);
    const ReportFiles::Saved saved = ReportFiles::save(
        folder.path, now, csv, std::string_view(reinterpret_cast<const char*>(picture.png.data()), picture.png.size()));
    if (!saved.error.empty()) return notSaved(log, saved.error);
    log.info("report saved: " + saved.csvPath + " and " + saved.pngPath);
    namespace fs = std::filesystem;
    // TRANSLATORS: where the parents' report went: the folder, then the two file names.
    return engine::trFormat("Report saved in %s:\n%s\n%s", UserFolder::shown(folder.path, folder.home),
                            fs::path(saved.csvPath).filename().string(), fs::path(saved.pngPath).filename().string());
}

void ReportToDocuments::offer(engine::Engine& engine, const engine::PrefsStore& store, bool playsItself,
                              Environment environment) {
    auto& saving = engine.state<game::ReportSaving>();
    if (playsItself) {
        saving.save = [] { return engine::tr("Reports are not saved while the game plays itself."); };
        return;
    }
    // Engine and store are held by reference, so both must outlive this function object; the
    // environment is moved in and kept. The record and the clock are read at each call, not now.
    saving.save = [&engine, &store, environment = std::move(environment)] {
        return save(store, engine.wallClock().nowMs(), engine.log(), environment);
    };
}

} // namespace app
