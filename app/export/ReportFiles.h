#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace app {

// The report the parents' area saves: the CSV and the picture side by side
// in one folder, named after the day, multiplyjump-report-YYYYMMDD.csv and
// .png, then -2, -3 ... Neither is ever put over a file that is there: each
// is written to a file of its own and only then given a free name, in one
// step that fails when the name exists (ScreenshotFile::claim).
struct ReportFiles {
    // "multiplyjump-report-20261224" for that day.
    static std::string stem(const std::tm& day);

    struct Saved {
        std::string csvPath, pngPath; // both empty on failure
        std::string error;
    };
    // For in-process tests only: called with the number found free for both
    // names, before either file takes its name.
    using Hook = std::function<void(int number)>;

    // Saves both, named after `now`'s local day, into the folder, which must
    // exist. They take the first number free for both names; only when
    // another program takes one of those names at that very moment do they
    // end up with different numbers. Both or neither: when the second can't
    // be saved, the first is removed again.
    static Saved save(const std::string& folder, std::time_t now, std::string_view csv, std::string_view png,
                      const Hook& hook = {});
};

} // namespace app
