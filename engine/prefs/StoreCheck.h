#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// What the store's file and database steps tell each other; nothing here is
// for the game itself.
namespace engine::prefs {

// Usable: the store can be used as it is. Bad: its content is not a store of
// ours and has to be moved aside. Unreachable: it may be fine, but this
// process can't get at it (permissions, I/O), so it must be left alone.
enum class Verdict { Usable, Bad, Unreachable };

struct Check {
    Verdict verdict = Verdict::Usable;
    std::string reason;
    // True when the prefs table is missing and ours is to be created.
    bool fresh = false;
    // The file's PRAGMA user_version: which version of the game's tables it holds.
    std::int32_t version = 0;
};

inline Check usable(bool fresh = false) { return {Verdict::Usable, {}, fresh}; }

inline std::string errnoText(int error) { return std::strerror(error); }

} // namespace engine::prefs
