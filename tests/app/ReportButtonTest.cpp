// The parents' area's "Save a report", pressed as a grown-up presses it, with
// the program's own way of saving and a scratch home folder.
#include "app/export/ReportToDocuments.h"
#include "engine/core/WallClock.h"
#include "game/screens/parentsArea.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/AnswerRows.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// 3 January 2027, midday UTC: the same day in every time zone but the
// farthest ones, which the names are checked against by local time anyway.
constexpr std::int64_t kNowMs = 1798977600000;

std::string dayStem() {
    const std::time_t now = std::time_t(kNowMs / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "multiplyjump-report-%Y%m%d", &local);
    return text;
}

struct ParentsWithReports : testsupport::Title {
    testsupport::TempFolder home{"mj-report-home"};
    std::map<std::string, std::string> environment;

    explicit ParentsWithReports(bool playsItself = false)
        : Title([](engine::MemoryPrefs& p) {
              p.setInt(game::StoredKeys::kTutorial, 1);
              p.setInt("7X", 1);
              p.addAnswer(testsupport::answerRow(7, 8, 8, 1, 1200, kNowMs - 60000));
          }) {
        environment["HOME"] = home.path();
        engine.setWallClock(std::make_unique<engine::FixedWallClock>(kNowMs));
        app::ReportToDocuments::offer(engine, prefs, playsItself, [this](const char* name) -> const char* {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        });
    }
    void openSettings() {
        tap("ParentsButton");
        const int sum = engine.findComponent<game::parentsArea>()->answer();
        for (char c : std::to_string(sum)) tap(std::string("PadDigit") + c);
        tap("PadOk");
        ASSERT_TRUE(isShown("ParentsSettings"));
    }
};

} // namespace

TEST(ReportButton, SavesTheSpreadsheetAndThePictureInDocumentsAndSaysWhere) {
    ParentsWithReports t;
    t.openSettings();
    EXPECT_EQ(t.text("ReportLine"), "Saves the record as a spreadsheet and a picture.");
    t.tap("SaveReportButton");
    const std::string stem = dayStem();
    const std::string folder = t.home.file("Documents");
    EXPECT_EQ(t.text("ReportLine"), "Report saved in ~/Documents:\n" + stem + ".csv\n" + stem + ".png");
    const auto csv = testsupport::readBytes(folder + "/" + stem + ".csv");
    ASSERT_TRUE(csv) << "the folder was made and the spreadsheet is in it";
    EXPECT_NE(csv->find("\r\nanswer,7 × 8,7,8,1,"), std::string::npos) << *csv;
    const auto png = testsupport::readBytes(folder + "/" + stem + ".png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    // A second press keeps the first pair and says the new names.
    t.tap("SaveReportButton");
    EXPECT_EQ(t.text("ReportLine"), "Report saved in ~/Documents:\n" + stem + "-2.csv\n" + stem + "-2.png");
    EXPECT_EQ(testsupport::snapshot(folder).size(), 4u);
    EXPECT_EQ(t.stored().at("7X"), 1) << "saving a report changes nothing stored";
}

// A documents folder whose parent is missing is the user's setting gone
// wrong: nothing is made, and the grown-up reads why.
TEST(ReportButton, SaysWhyWhenTheDocumentsFolderCannotBeMade) {
    ParentsWithReports t;
    fs::create_directories(t.home.file(".config"));
    testsupport::writeBytes(t.home.file(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/gone/Docs\"\n");
    t.openSettings();
    t.tap("SaveReportButton");
    EXPECT_EQ(t.text("ReportLine").rfind("Report not saved: ", 0), 0u) << t.text("ReportLine");
    EXPECT_NE(t.text("ReportLine").find("~/gone"), std::string::npos) << t.text("ReportLine");
    EXPECT_FALSE(fs::exists(t.home.file("gone")));
}

// A game the autoplayer plays never writes in the documents folder.
TEST(ReportButton, AGameThatPlaysItselfSavesNothing) {
    ParentsWithReports t(true);
    t.openSettings();
    t.tap("SaveReportButton");
    EXPECT_EQ(t.text("ReportLine"), "Reports are not saved while the game plays itself.");
    EXPECT_EQ(testsupport::snapshot(t.home.path()).size(), 0u);
}
