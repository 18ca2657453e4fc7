#pragma once

#include "tests/support/ChildProcess.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Changes to the test's own environment for one child: a value sets the
// variable, nothing removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

// A program started as its own process, as a user would start it, with its
// standard output and error read back. Ends the process if it is still
// running when this object goes.
class ProgramProcess : public testsupport::ChildProcess {
public:
    // A small errorPipeBytes (a page, 4096, at least) holds the child at its
    // next write once that much of its standard error is unread, so a test
    // reading it line by line knows how far the child has got.
    // A fileSizeLimit above 0 is the child's RLIMIT_FSIZE, with SIGXFSZ
    // ignored: a write past it fails as on a disk with that much room left.
    ProgramProcess(const std::string& program, const std::vector<std::string>& args, const Environment& env = {},
                   int errorPipeBytes = 0, long fileSizeLimit = 0);

    // The next line on standard output, or nothing if none came in time.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        return ChildProcess::readLine(kOut, timeout);
    }
    // The same for standard error, for watching a run's log as it goes.
    std::optional<std::string> readErrorLine(std::chrono::milliseconds timeout) {
        return ChildProcess::readLine(kErr, timeout);
    }
    // Takes in whatever either stream has, waiting up to `timeout` for
    // something to come; false when nothing did. Keeps the pipes drained
    // while the program runs, so it never blocks on a full one.
    bool read(std::chrono::milliseconds timeout) { return pump(static_cast<int>(timeout.count())); }
    // Standard error as read so far, less the lines readErrorLine took.
    const std::string& errSoFar() const { return text(kErr); }

    struct Ending {
        // The exit code, or 128 plus the signal that ended it.
        int status = -1;
        bool timedOut = false;
        std::string out;
        std::string err;
    };
    // Reads both streams to their end and reaps the process; a process
    // still running after the timeout is killed and reported as timed out.
    // The default leaves room for whole runs under the sanitizers on a busy
    // two-core machine, where a run of 12 s alone takes 20 s or more.
    Ending finish(std::chrono::milliseconds timeout = std::chrono::seconds(120));

private:
    static constexpr std::size_t kOut = 0;
    static constexpr std::size_t kErr = 1;
};

// Runs the program to its end.
ProgramProcess::Ending runProgramProcess(const std::string& program, const std::vector<std::string>& args,
                                         const Environment& env = {}, long fileSizeLimit = 0);

} // namespace testsupport
