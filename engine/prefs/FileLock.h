#pragma once

#include <string>

namespace engine {

// An exclusive flock on a file next to the store, held while this object
// lives. The kernel drops it when the process ends in any way, SIGKILL
// included, so a crashed game never leaves the store locked.
class FileLock {
public:
    enum class State { Held, HeldByAnother, Failed };

    // Creates the file if needed and tries once; it never waits for the lock.
    explicit FileLock(const std::string& path);
    ~FileLock();

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    // The errno of the failure when state() is Failed, else 0.
    int error() const { return error_; }

private:
    void release();

    int fd_ = -1;
    State state_ = State::Failed;
    int error_ = 0;
};

} // namespace engine
