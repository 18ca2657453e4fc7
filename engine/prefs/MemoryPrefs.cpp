/*
 * Keeps the keys in a sorted map and leaves the answer record to the base class, with nothing
 * written to disk.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

MemoryPrefs MemoryPrefs::copyOf(const PrefsStore& source) {
    MemoryPrefs copy;
    for (const std::string& key : source.keys()) copy.setInt(key, source.getInt(key));
    // Assigns the record whole, so its next id and its notes of unsaved changes come along.
    copy.record() = source.answers();
    return copy;
}

bool MemoryPrefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t MemoryPrefs::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    // A stored 0 reads the same as a missing key; hasKey tells them apart.
    return it == values_.end() ? 0 : it->second;
}

void MemoryPrefs::setInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

std::vector<std::string> MemoryPrefs::keys() const {
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& entry : values_) result.push_back(entry.first);
    return result;
}

} // namespace engine
