#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace engine {

// Pictures are encoded in memory and written through a descriptor of our
// own, so that every write, the fsync and the close can be checked: SDL_image
// answers success for a PNG a full disk cut short, or never wrote at all.
struct PngFile {
    using Bytes = std::vector<unsigned char>;

    // The surface as PNG bytes; empty with `error` set when it can't be encoded.
    static Bytes encode(SDL_Surface* surface, std::string& error);

    // All of the bytes to the descriptor, then fsync. Empty on success, else
    // the reason in words for the player (see reason()).
    static std::string writeAll(int fd, const Bytes& bytes);
    // The same for any bytes (the exports' text files).
    static std::string writeAll(int fd, std::string_view bytes);

    // "the disk is full" for ENOSPC, and so on; strerror's text otherwise.
    static std::string reason(int error);

    // The moments at which another program could swap a file for a link.
    enum class Step { Opened, Written, Placed };
    // For in-process tests only: called at each step with the name that
    // step concerns (the temporary one, then the final one).
    using Hook = std::function<void(Step, const std::string& path)>;

    // Puts the picture at `path` whole or not at all: written to a new file
    // beside it, checked, and only then renamed over it, so a failure never
    // wipes the picture that was there. Empty on success, else why not.
    static std::string replace(const std::string& path, const Bytes& bytes, const Hook& hook = {});

    // The same file (device and inode) at `path`, itself and not a link to it,
    // as the descriptor: false when the name was swapped for something else.
    static bool isSameFile(const std::string& path, int fd);
};

} // namespace engine
