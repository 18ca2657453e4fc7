/*
 * Runs a function in a forked child and connects it to the parent by two pipes. Lines written with
 * Link::say travel up the pipe that the base class sets up, and readAll splits them apart again.
 * The second pipe carries no data: the child waits on it until the parent closes its end, through
 * release or by dying.
 */
#include "ForkedChild.h"
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

// A pipe may take only part of the text, so this writes on from where it stopped. An interrupted
// write is retried; any other failure drops the rest silently.
void ForkedChild::Link::say(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(toParent_, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// End of file is the signal, so bytes that arrive are thrown away and only a closed pipe or a real
// error ends the wait.
void ForkedChild::Link::waitForParent() {
    char ignored[64];
    while (true) {
        const ssize_t n = ::read(fromParent_, ignored, sizeof ignored);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

ForkedChild::ForkedChild(std::function<int(Link&)> body, User user) {
    int down[2];
    if (::pipe2(down, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    try {
        // The child first closes its copy of the write end; while it held one, waitForParent would
        // never see end of file.
        start({0}, [&](const std::vector<int>& pipes) {
            ::close(down[1]);
            if (user == User::Unprivileged && ::geteuid() == 0) {
                // Groups go first: after setuid the process no longer has the right to change
                // them.
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                    ::_exit(kSetupFailed);
                }
            }
            Link link;
            link.toParent_ = pipes[0];
            link.fromParent_ = down[0];
            // Stays 121 if body throws, which tells that apart from a failure to give up root.
            int code = kSetupFailed + 1;
            try {
                code = body(link);
            } catch (...) {
            }
            // _exit: the child must not run the test framework's exit handlers.
            ::_exit(code);
        });
    } catch (...) {
        ::close(down[0]);
        ::close(down[1]);
        throw;
    }
    ::close(down[0]);
    toChild_ = down[1];
}

ForkedChild::~ForkedChild() {
    // Killed before it is released, so it never runs on past its wait.
    kill();
    closeFd(toChild_);
}

std::vector<std::string> ForkedChild::readAll() {
    drain(std::nullopt);
    std::string& pending = text(0);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(pending.substr(start, end - start));
    }
    // Text after the last newline stays pending and is not returned: "a\nb\nc" gives a and b and
    // keeps c.
    pending.erase(0, start);
    return lines;
}

void ForkedChild::release() { closeFd(toChild_); }

} // namespace testsupport
