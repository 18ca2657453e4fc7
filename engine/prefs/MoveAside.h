#pragma once

#include "engine/core/Log.h"

#include <optional>
#include <string>

// Putting a store the game can't use out of the way, under a name beside
// it, so that a fresh one can take its place and nothing of the old one is lost.
namespace engine::prefs {

// Finishes what a move aside killed midway left (see moveAside): where the
// store has gone aside already, a companion's old name is only a second
// name and goes; where it has not, the name it was going to is returned, so
// that the next move aside completes that one.
std::optional<std::string> finishUnfinishedMove(const std::string& path);

// The journal beside path, read before SQLite can delete it, for a store
// that may yet be moved aside; none when it is missing, empty or too big.
std::optional<std::string> copyOfJournal(const std::string& path);

struct MoveResult {
    bool moved = false;
    bool journalMoved = false;
    std::string target;
    int error = 0;
};

// Moves the file and its companions aside, so that whenever the game is
// killed every byte keeps a name; on failure nothing is aside. Where the
// journal was not there to move, journalCopy is written beside the moved
// store. unfinished: the name a killed move was taking the store to.
MoveResult moveAside(const std::string& path, const std::optional<std::string>& journalCopy,
                     const std::optional<std::string>& unfinished);

// A WAL beside the store in the game's own folder goes aside, with the
// shared memory that indexes it, before SQLite can see it. False with the
// error when it could not be moved.
bool moveWalAside(const std::string& path, Log& log, int& error);

} // namespace engine::prefs
