#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace testsupport {

// ISO 8601 UTC with milliseconds ("2027-01-03T13:56:25.123Z") back to Unix
// ms, by the C library's own calendar rather than the exports'.
inline std::int64_t unixMsOf(const std::string& text) {
    std::tm tm{};
    int ms = -1;
    char zone = 0;
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                 &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &ms, &zone);
    EXPECT_TRUE(read == 8 && zone == 'Z' && text.size() == 24) << text;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return std::int64_t(timegm(&tm)) * 1000 + ms;
}

} // namespace testsupport
