#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine::test {

// A forked copy of the test process that runs one function and talks back
// through a pipe, line by line. Used where a test needs what one process
// can't give: a second holder of a lock, a lower file-size limit, a user
// other than root, or a process to kill mid-write.
class ChildProcess {
public:
    // The child's end of the pipes.
    class Link {
    public:
        void say(std::string_view line);
        // Blocks until the parent calls release() or is gone.
        void waitForParent();

    private:
        friend class ChildProcess;
        int toParent_ = -1;
        int fromParent_ = -1;
    };

    enum class User { Same, Unprivileged };

    // Exit code of a child that could not give up root.
    static constexpr int kSetupFailed = 120;
    static constexpr uid_t kNobody = 65534;

    // body's return value becomes the child's exit code. With
    // User::Unprivileged a root parent's child runs as nobody, since root
    // would sail past every permission check under test.
    explicit ChildProcess(std::function<int(Link&)> body, User user = User::Same);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child said, or nothing if none came in time or the
    // child closed the pipe.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Every line still to come, until the child closes the pipe.
    std::vector<std::string> readAll();
    void release();
    void kill();
    // Reaps the child: its exit code, or 128 plus the signal that ended it.
    int wait();

private:
    // False at end of file or when nothing came in time.
    bool fill(int timeoutMs);

    pid_t pid_ = -1;
    int fromChild_ = -1;
    int toChild_ = -1;
    std::string pending_;
    bool ended_ = false;
};

} // namespace engine::test
