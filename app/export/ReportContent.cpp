/*
 * Turns a store's answers into export text: CSV with the mastery summary as of a given time, or
 * xAPI statements, which need no time.
 */
#include "app/export/ReportContent.h"

#include "game/quiz/Mastery.h"
#include "game/report/ReportCsv.h"
#include "game/report/XapiStatements.h"

namespace app {

std::string ReportContent::csv(const engine::PrefsStore& store, std::int64_t nowMs) {
    return game::ReportCsv::write(store.answers(), game::Mastery::summarise(store.answers(), nowMs));
}

std::string ReportContent::xapi(const engine::PrefsStore& store) {
    return game::XapiStatements::write(store.answers());
}

} // namespace app
