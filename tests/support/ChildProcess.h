#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A child of the test process with pipes from it that the parent reads, one
// stream per pipe. The layers above say what the child runs and what each
// stream is. Ends and reaps the child if it is still running when this
// object goes.
// Closes fd when it is open and marks it closed, so a second call is harmless.
void closeFd(int& fd);

class ChildProcess {
public:
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void kill();
    pid_t pid() const { return pid_; }
    // Reaps the child: its exit code, or 128 plus the signal that ended it;
    // -1 when there is no child to reap.
    int wait();

protected:
    ChildProcess() = default;
    ~ChildProcess();

    // Forks with one pipe from the child per entry of pipeBytes (a size
    // above 0 is that pipe's capacity). inChild gets the pipes' write ends
    // and must not return: it execs or _exits.
    void start(const std::vector<int>& pipeBytes, const std::function<void(const std::vector<int>&)>& inChild);

    // Takes in whatever the open streams have, waiting up to timeoutMs
    // (-1: for ever) for something to come; false when nothing did or every
    // stream has ended.
    bool pump(int timeoutMs);
    // Reads every stream to its end. With a timeout, a child still writing
    // after it is killed and the answer is false.
    bool drain(std::optional<std::chrono::milliseconds> timeout);
    // The next line of that stream, or nothing if none came in time or the
    // stream ended first.
    std::optional<std::string> readLine(std::size_t stream, std::chrono::milliseconds timeout);
    // What that stream brought so far and no readLine took.
    std::string& text(std::size_t stream) { return streams_[stream].text; }
    const std::string& text(std::size_t stream) const { return streams_[stream].text; }

private:
    struct Stream {
        int fd = -1;
        std::string text;
    };

    pid_t pid_ = -1;
    std::vector<Stream> streams_;
};

} // namespace testsupport
