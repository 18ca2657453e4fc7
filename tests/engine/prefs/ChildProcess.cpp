/*
 * Forks the test process to run a function in a child and connects the two by a pair of pipes. One
 * carries the child's lines up; nothing is written to the other, whose closing is the signal that
 * lets the child go on. The constructor makes both before the fork so that each side inherits
 * them. The parent gathers bytes through fill into pending_, from which readLine and readAll cut
 * whole lines. wait reaps the child once and clears pid_, after which kill and wait do nothing.
 */
#include "ChildProcess.h"

#include "tests/support/ReadLine.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::test {

namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    // The -1 makes a second call harmless: release and the destructor may both close toChild_.
    fd = -1;
}

} // namespace

void ChildProcess::Link::say(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::size_t sent = 0;
    // A pipe may take only part of the text, so writing goes on from sent. Errors other than an
    // interruption drop the rest silently.
    while (sent < text.size()) {
        const ssize_t n = ::write(toParent_, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void ChildProcess::Link::waitForParent() {
    char ignored[64];
    while (true) {
        const ssize_t n = ::read(fromParent_, ignored, sizeof ignored);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

ChildProcess::ChildProcess(std::function<int(Link&)> body, User user) {
    int up[2];
    int down[2];
    if (::pipe2(up, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(down, O_CLOEXEC) != 0) {
        ::close(up[0]);
        ::close(up[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        if (user == User::Unprivileged && ::geteuid() == 0) {
            // Groups go first and the user last: after setuid the child would no longer have the
            // right to change the others.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(kSetupFailed);
            }
        }
        Link link;
        link.toParent_ = up[1];
        link.fromParent_ = down[0];
        // 121 remains the exit code when body throws, which tells an exception from a failed
        // setup.
        int code = kSetupFailed + 1;
        try {
            code = body(link);
        } catch (...) {
        }
        // _exit: the child must not run the test framework's exit handlers.
        ::_exit(code);
    }
    ::close(up[1]);
    ::close(down[0]);
    // The parent's copies of the child's ends are closed by now; with up[1] still open, reading
    // here would never reach end of file.
    fromChild_ = up[0];
    toChild_ = down[1];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        // Killing first keeps wait from hanging on a child that still sits in waitForParent.
        kill();
        wait();
    }
    closeFd(fromChild_);
    closeFd(toChild_);
}

bool ChildProcess::fill(int timeoutMs) {
    if (ended_) return false;
    pollfd watch{fromChild_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watch, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n;
    do {
        n = ::read(fromChild_, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    return testsupport::readLine(pending_, timeout, [this](int ms) { return fill(ms); });
}

std::vector<std::string> ChildProcess::readAll() {
    // Waits without a limit, so a child held in waitForParent must be released or killed before
    // this call.
    while (fill(-1)) {
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(pending_.substr(start, end - start));
    }
    pending_.erase(0, start);
    return lines;
}

void ChildProcess::release() { closeFd(toChild_); }

void ChildProcess::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Cleared because the system may give a reaped number to another process, which kill must not
    // hit.
    pid_ = -1;
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace engine::test
