#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace testsupport {

// The next line of what a child process wrote, taken off the front of
// `pending`. `fill(milliseconds)` reads more into `pending` and returns
// false at the end of the stream or when nothing came in time. Nothing when
// no whole line came before the timeout.
template <class Fill>
std::optional<std::string> readLine(std::string& pending, std::chrono::milliseconds timeout, Fill fill) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0 || !fill(static_cast<int>(left.count()))) return std::nullopt;
    }
}

} // namespace testsupport
