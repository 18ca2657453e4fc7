#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A Log whose lines are kept for the test to look at.
class LogRecorder {
public:
    LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    engine::Log& log() { return log_; }
    std::vector<std::string> lines(engine::LogLevel level) const;
    std::size_t count(engine::LogLevel level) const { return lines(level).size(); }
    // Every line, one a row, for failure messages.
    std::string dump() const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
    engine::Log log_;
};

} // namespace testsupport
