#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class PrefsTransaction;

// The preferences store: named 32-bit integers that outlive the program.
// A missing key reads as 0. Keys are compared exactly.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual std::int32_t getInt(std::string_view key) const = 0;
    // Creates or overwrites the entry. A durable store has committed the
    // value before this returns (or, when it cannot write, keeps it in
    // memory); inside a PrefsTransaction the commit waits for the scope's end,
    // while reads see the new value at once.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;

protected:
    bool inTransaction() const { return transactionDepth_ > 0; }
    // Called when the outermost PrefsTransaction ends: everything written
    // since it began is committed as one.
    virtual void commitTransaction() {}

private:
    friend class PrefsTransaction;
    int transactionDepth_ = 0;
};

} // namespace engine
