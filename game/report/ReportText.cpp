#include "game/report/ReportText.h"

#include <cstdio>

namespace game {

namespace {

constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

struct Date {
    std::int64_t year = 0;
    int month = 1, day = 1;
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The proleptic Gregorian date of a day counted from 1970-01-01, by whole
// 400-year eras (146097 days each) of years that start on 1 March, so the
// leap day falls at the end of a year.
Date dateOf(std::int64_t daysSinceEpoch) {
    const std::int64_t days = daysSinceEpoch + 719468; // from 0000-03-01
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    Date out;
    out.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    out.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    out.year = yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0);
    return out;
}

} // namespace

std::string ReportText::utcTime(std::int64_t unixMs) {
    // Apart, so that the far ends of the clock do not overflow.
    const std::int64_t remainder = unixMs % kMsPerDay;
    const std::int64_t days = unixMs / kMsPerDay - (remainder < 0 ? 1 : 0);
    const std::int64_t msOfDay = remainder < 0 ? remainder + kMsPerDay : remainder;
    const Date date = dateOf(days);
    char year[32];
    if (date.year >= 0 && date.year <= 9999)
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(date.year));
    else std::snprintf(year, sizeof year, "%+07lld", static_cast<long long>(date.year));
    char text[80];
    std::snprintf(text, sizeof text, "%s-%02d-%02dT%02d:%02d:%02d.%03dZ", year, date.month, date.day,
                  int(msOfDay / 3'600'000), int(msOfDay / 60'000 % 60), int(msOfDay / 1000 % 60), int(msOfDay % 1000));
    return text;
}

std::string ReportText::factName(std::int32_t table, std::int32_t factor) {
    return std::to_string(table) + " \u00D7 " + std::to_string(factor);
}

} // namespace game
