/*
 * Forwards each message to one replaceable sink, standard error by default; with an empty sink the
 * message is dropped.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

Log::Log() : sink_(&Log::writeToStderr) {}

Log::Log(Sink sink) : sink_(std::move(sink)) {}

void Log::write(LogLevel level, std::string_view message) {
    if (sink_) sink_(level, message);
}

void Log::setSink(Sink sink) { sink_ = std::move(sink); }

void Log::writeToStderr(LogLevel level, std::string_view message) {
    const char* prefix = "";
    if (level == LogLevel::Warning) prefix = "warning: ";
    if (level == LogLevel::Error) prefix = "error: ";
    // The view may lack a terminating null, so its length bounds the print.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}

} // namespace engine
