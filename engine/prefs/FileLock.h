#pragma once

namespace engine {

// An exclusive flock on the store file itself, held while this object lives.
// The kernel drops it when the process ends in any way, SIGKILL included, so
// a crashed game never leaves the store locked. Being on the file's inode,
// it holds whichever name or symlink a second copy comes through.
//
// The descriptor must stay open for as long as SQLite has the file open:
// closing any descriptor of the file drops every POSIX lock this process
// holds on it, SQLite's included. So the owner closes SQLite first.
class FileLock {
public:
    enum class State { Held, HeldByAnother, Failed };

    FileLock() = default;
    // Takes over fd (open on a regular file) and tries once; it never waits
    // for the lock. The descriptor is closed with this object whatever the
    // outcome.
    explicit FileLock(int fd);
    ~FileLock();

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    // The errno of the failure when state() is Failed, else 0.
    int error() const { return error_; }
    // The locked file, for reading its header without opening it again.
    int fd() const { return fd_; }

private:
    void release();

    int fd_ = -1;
    State state_ = State::Failed;
    int error_ = 0;
};

} // namespace engine
