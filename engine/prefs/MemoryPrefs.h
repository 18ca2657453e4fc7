#pragma once

#include "engine/prefs/PrefsStore.h"

#include <map>
#include <string>

namespace engine {

class MemoryPrefs : public PrefsStore {
public:
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    std::int32_t getInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

} // namespace engine
