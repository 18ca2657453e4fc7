/*
 * Owns the descriptor it is given and asks once for an exclusive flock on it; the lock is given up
 * by closing the descriptor, so moving the object moves the lock.
 */
#include "engine/prefs/FileLock.h"

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace engine {

FileLock::FileLock(int fd) : fd_(fd) {
    if (fd_ < 0) {
        error_ = EBADF;
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        // error_ stays 0 here, since a lock held elsewhere is an answer and not a failure.
        state_ = State::HeldByAnother;
    } else {
        error_ = errno;
    }
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Failed)),
      error_(std::exchange(other.error_, 0)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closes the old descriptor first, so assigning an empty FileLock unlocks early.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Failed);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

void FileLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace engine
