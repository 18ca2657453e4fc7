#pragma once

// File chores the store's tests share.

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The file's bytes, or nothing when it can't be read.
std::optional<std::string> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
// Names in the folder, sorted.
std::vector<std::string> namesIn(const std::string& folder);
// Runs SQL straight through SQLite, as someone editing the file by hand
// would. Returns SQLite's error message, empty on success.
std::string runSql(const std::string& path, const std::string& sql);
// The first column of the first row, or nothing.
std::optional<std::string> queryText(const std::string& path, const std::string& sql);
// A rollback journal, as a crash in the middle of a commit leaves it, that
// SQLite plays back to bring the file to the database `before` (its bytes,
// of 4096-byte pages).
std::string journalRestoring(const std::string& before);

} // namespace testsupport
