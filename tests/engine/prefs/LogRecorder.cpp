/*
 * Collects what is logged in memory, so tests can filter it by level or print it whole.
 */
#include "LogRecorder.h"

namespace testsupport {

using engine::LogLevel;

// The callback holds this, which is why copying is deleted; lines_ is declared before log_ and so
// exists before anything can be logged.
LogRecorder::LogRecorder()
    : log_([this](LogLevel level, std::string_view message) { lines_.emplace_back(level, std::string(message)); }) {}

std::vector<std::string> LogRecorder::lines(LogLevel level) const {
    std::vector<std::string> result;
    for (const auto& [lineLevel, text] : lines_) {
        if (lineLevel == level) result.push_back(text);
    }
    return result;
}

std::string LogRecorder::dump() const {
    std::string text;
    for (const auto& [level, line] : lines_) {
        text += level == LogLevel::Info ? "info: " : level == LogLevel::Warning ? "warning: " : "error: ";
        text += line + "\n";
    }
    return text;
}

} // namespace testsupport
