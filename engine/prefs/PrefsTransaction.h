#pragma once

#include "engine/prefs/PrefsStore.h"

namespace engine {

// The writes of one game event, committed together when the scope ends, so a
// crash leaves either all of them or none:
//     PrefsTransaction scope(store);
// A scope opened inside another joins it; only the outermost end commits.
// The store must outlive the scope. Reads inside see every write at once.
class PrefsTransaction {
public:
    explicit PrefsTransaction(PrefsStore& store);
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

private:
    PrefsStore& store_;
};

} // namespace engine
