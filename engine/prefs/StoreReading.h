#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/StoreCheck.h"

#include <string>

// Reading a store without changing anything: no lock, no writes, nothing
// moved, nothing made.
namespace engine::prefs {

// The values in the file at path; nothing there changes, nothing is made.
// A missing file reads as a fresh store. A journal beside it is played back
// into a private copy, never into the file.
Check readFile(const std::string& path, MemoryPrefs& values, Log& log);

// A store of ours with a journal beside it, checked in a private copy with
// the journal played back there; usable when there is no journal.
Check checkedWithItsJournal(const std::string& path);

} // namespace engine::prefs
