#pragma once

#include "engine/core/Check.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Runs `call`, which breaks a limit an engine header states. Where checks
// stop the program (the Debug and sanitizer builds) it must die naming that
// limit, and false comes back. In Release it runs here and returns, true comes
// back, and the caller checks what the call left behind.
template <class Call>
bool refusedInRelease(Call&& call, const std::string& message) {
    if constexpr (engine::kChecksStop) {
        EXPECT_DEATH(call(), "broken limit: " + message);
        return false;
    } else {
        call();
        return true;
    }
}

} // namespace testsupport
