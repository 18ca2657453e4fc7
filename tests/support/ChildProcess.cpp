/*
 * Runs a child over pipes and gathers what it writes. start makes the pipes and forks; after that
 * pump does the reading, adding bytes to each stream's text and setting its fd to -1 at end of
 * stream. drain and readLine loop over pump until the streams end, a line is whole or time is up.
 * wait reaps the child and sets pid_ to -1, so a later kill does nothing and a later wait returns
 * -1.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/ReadLine.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void ChildProcess::start(const std::vector<int>& pipeBytes,
                         const std::function<void(const std::vector<int>&)>& inChild) {
    std::vector<int> readEnds;
    std::vector<int> writeEnds;
    auto closeAll = [&] {
        for (int& fd : readEnds) closeFd(fd);
        for (int& fd : writeEnds) closeFd(fd);
    };
    for (const int bytes : pipeBytes) {
        int ends[2];
        // Close-on-exec keeps these descriptors out of an exec'd program; a dup2 copy doesn't
        // carry the flag, so inChild can still hand a write end over.
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            closeAll();
            throw std::runtime_error("pipe failed");
        }
        readEnds.push_back(ends[0]);
        writeEnds.push_back(ends[1]);
        if (bytes > 0 && ::fcntl(ends[0], F_SETPIPE_SZ, bytes) < 0) {
            closeAll();
            throw std::runtime_error("the pipe's size can't be set");
        }
    }
    pid_ = ::fork();
    if (pid_ < 0) {
        closeAll();
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // A child that never execs would otherwise hold its own pipes open.
        for (int& fd : readEnds) closeFd(fd);
        inChild(writeEnds);
        ::_exit(127);
    }
    // The parent's copies must go, or read would never report the end of a stream, even after the
    // child has exited.
    for (int& fd : writeEnds) closeFd(fd);
    for (const int fd : readEnds) streams_.push_back({fd, {}});
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill();
        wait();
    }
    for (Stream& s : streams_) closeFd(s.fd);
}

bool ChildProcess::pump(int timeoutMs) {
    std::vector<pollfd> watch;
    std::vector<Stream*> watched;
    for (Stream& s : streams_) {
        if (s.fd < 0) continue;
        watch.push_back({s.fd, POLLIN, 0});
        watched.push_back(&s);
    }
    if (watch.empty()) return false;
    int ready;
    do {
        ready = ::poll(watch.data(), watch.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    for (std::size_t i = 0; i < watch.size(); ++i) {
        // A hang-up counts too, not just POLLIN: read then gives what is left in the pipe, and 0
        // once it is empty.
        if (watch[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(watch[i].fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closeFd(watched[i]->fd);
            continue;
        }
        watched[i]->text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool ChildProcess::drain(std::optional<std::chrono::milliseconds> timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    auto open = [this] {
        for (const Stream& s : streams_)
            if (s.fd >= 0) return true;
        return false;
    };
    while (open()) {
        if (!timeout) {
            pump(-1);
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Counted in whole milliseconds, so a remainder of 0.4 ms is 0 and ends the wait.
        if (left.count() <= 0) {
            kill();
            return false;
        }
        pump(static_cast<int>(left.count()));
    }
    return true;
}

std::optional<std::string> ChildProcess::readLine(std::size_t stream, std::chrono::milliseconds timeout) {
    Stream& s = streams_[stream];
    // The fd check ends the wait once this stream has ended, though pump could go on serving the
    // others.
    return testsupport::readLine(s.text, timeout, [this, &s](int ms) { return s.fd >= 0 && pump(ms); });
}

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
    pid_ = -1;
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace testsupport
