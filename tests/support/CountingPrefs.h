#pragma once

#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A store in memory that counts the values set on it: each one is a disk
// flush in the real store.
class CountingPrefs : public engine::PrefsStore {
public:
    bool hasKey(std::string_view key) const override { return values.hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return values.getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override {
        ++writes;
        values.setInt(key, value);
    }
    std::vector<std::string> keys() const override { return values.keys(); }
    engine::MemoryPrefs values;
    int writes = 0;
};

} // namespace testsupport
