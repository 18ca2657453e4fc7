/*
 * Reads, writes and lists files, opens SQLite databases by path, and builds rollback journals in
 * memory. Each database function opens and closes its own connection, so no handle outlives a
 * call. Failure shows as an empty optional, an exception, an empty list or an SQLite message,
 * depending on the function. journalRestoring touches no file: the caller writes its result where
 * SQLite looks for the database's journal.
 */
#include "TestFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + path);
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open may still leave a handle, which holds the message and has to be closed
        // like a good one.
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message != nullptr ? message : "failed";
        }
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

std::optional<std::string> queryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::optional<std::string> result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // A NULL value becomes an empty string, so an empty optional means no row, or a failed
            // open or query. The text is copied before finalize frees it.
            result = text != nullptr ? text : "";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

namespace {

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    // High byte first: 0x5eed is stored as 00 00 5e ed. The string must already hold at + 4 bytes.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

} // namespace

std::string journalRestoring(const std::string& before) {
    constexpr std::uint32_t kSectorSize = 512;
    constexpr std::uint32_t kPageSize = 4096;
    constexpr std::uint32_t kNonce = 0x5eed;
    const auto pages = static_cast<std::uint32_t>(before.size() / kPageSize);
    std::string journal(kSectorSize, '\0');
    const unsigned char magic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    for (std::size_t i = 0; i < sizeof magic; ++i) journal[i] = static_cast<char>(magic[i]);
    putBigEndian(journal, 8, pages);
    putBigEndian(journal, 12, kNonce);
    putBigEndian(journal, 16, pages);
    putBigEndian(journal, 20, kSectorSize);
    putBigEndian(journal, 24, kPageSize);
    for (std::uint32_t page = 0; page < pages; ++page) {
        const std::string content = before.substr(page * kPageSize, kPageSize);
        // SQLite's own sum: the nonce and every 200th byte from the end.
        std::uint32_t sum = kNonce;
        // Offsets 3896, 3696 and so on down to 96 make 20 bytes. They are added unsigned, so 0xff
        // counts as 255 and not as -1.
        for (int at = static_cast<int>(kPageSize) - 200; at > 0; at -= 200) sum += static_cast<unsigned char>(content[at]);
        std::string record(4, '\0');
        putBigEndian(record, 0, page + 1);
        record += content;
        record += std::string(4, '\0');
        putBigEndian(record, 4 + kPageSize, sum);
        // A record is 4 + 4096 + 4 = 4104 bytes, so two pages after the 512-byte header make a
        // journal of 8720 bytes.
        journal += record;
    }
    return journal;
}

} // namespace testsupport
