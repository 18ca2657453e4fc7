// The times and fact names both exports write.
#include "game/report/ReportText.h"

#include <gtest/gtest.h>

#include <cstdint>

using game::ReportText;

namespace {

struct Time {
    std::int64_t unixMs;
    const char* text;
};

} // namespace

// Leap days (2000 is one, 1900 and 2100 are not), the ends of a day and a
// year, times before 1970, and the years a faulty clock could give.
TEST(ReportTextTest, UtcTimesToTheMillisecond) {
    const Time times[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {1'800'000'000'123, "2027-01-15T08:00:00.123Z"},
        {1'830'297'599'999, "2027-12-31T23:59:59.999Z"},
        {1'835'395'200'000, "2028-02-29T00:00:00.000Z"},
        {951'782'400'000, "2000-02-29T00:00:00.000Z"},
        {-2'203'891'200'000, "1900-03-01T00:00:00.000Z"},
        {4'107'542'399'000, "2100-02-28T23:59:59.000Z"},
        {4'107'542'400'000, "2100-03-01T00:00:00.000Z"},
        {-62'135'596'800'000, "0001-01-01T00:00:00.000Z"},
        {-62'167'219'200'000, "0000-01-01T00:00:00.000Z"},
        {-62'167'219'200'001, "-000001-12-31T23:59:59.999Z"},
        {253'402'300'800'000, "+010000-01-01T00:00:00.000Z"},
    };
    for (const Time& t : times) EXPECT_EQ(ReportText::utcTime(t.unixMs), t.text) << t.unixMs;
    // The far ends of the clock still give a date, not a crash.
    EXPECT_FALSE(ReportText::utcTime(INT64_MIN).empty());
    EXPECT_FALSE(ReportText::utcTime(INT64_MAX).empty());
}

TEST(ReportTextTest, FactNamesUseTheMultiplicationSign) {
    EXPECT_EQ(ReportText::factName(7, 8), "7 \xC3\x97 8");
    EXPECT_EQ(ReportText::factName(12, 0), "12 \xC3\x97 0");
}
