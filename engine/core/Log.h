#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The program's log. Lines go to one sink; by default standard error.
// Tests swap the sink to look at what was written.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    Log();
    explicit Log(Sink sink);

    void info(std::string_view message) { write(LogLevel::Info, message); }
    void warn(std::string_view message) { write(LogLevel::Warning, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }
    void write(LogLevel level, std::string_view message);

    void setSink(Sink sink);

    // The sink that prints to standard error, "warning: " or "error: " in front
    // of lines of those levels.
    static void writeToStderr(LogLevel level, std::string_view message);

private:
    Sink sink_;
};

} // namespace engine
