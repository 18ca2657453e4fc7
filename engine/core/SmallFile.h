#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace engine {

// The bytes of a regular file of at most `largest` bytes. It is opened so
// that a FIFO put in its place can't block the caller, and nothing else is
// read: nothing comes back, with `error` set, for anything but a regular file
// (EINVAL), a file too large (EFBIG) or a failed open or read (its errno).
std::optional<std::string> readSmallFile(const std::string& path, off_t largest, int& error);

} // namespace engine
