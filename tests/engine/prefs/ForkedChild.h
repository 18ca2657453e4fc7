#pragma once

#include "tests/support/ChildProcess.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A forked copy of the test process that runs one function and talks back
// through a pipe, line by line. Used where a test needs what one process
// can't give: a second holder of a lock, a lower file-size limit, a user
// other than root, or a process to kill mid-write.
class ForkedChild : public testsupport::ChildProcess {
public:
    // The child's end of the pipes.
    class Link {
    public:
        void say(std::string_view line);
        // Blocks until the parent calls release() or is gone.
        void waitForParent();

    private:
        friend class ForkedChild;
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
    explicit ForkedChild(std::function<int(Link&)> body, User user = User::Same);
    ~ForkedChild();

    // The next line the child said, or nothing if none came in time or the
    // child closed the pipe.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        return ChildProcess::readLine(0, timeout);
    }
    // Every line still to come, until the child closes the pipe.
    std::vector<std::string> readAll();
    void release();

private:
    int toChild_ = -1;
};

} // namespace testsupport
