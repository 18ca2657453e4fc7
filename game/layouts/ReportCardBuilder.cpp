#include "game/layouts/TitlePanels.h"

#include "engine/core/Translate.h"
#include "game/layouts/StatisticsRows.h"
#include "game/screens/leaderBoardManager.h"
#include "game/screens/reportCardManager.h"

namespace game {

using namespace engine;

void buildReportCard(LayoutKit& kit, GameObject& canvas) {
    UIButton& cardButton = kit.button(canvas, "ReportCardButton", {1130, 590, 110, 110}, "reportCardButton");
    // Above the banner strip, beside its button.
    kit.caption(cardButton, "ReportCardCaption", {900, 596, 220, 56}, tr("Report card"), 30, TextAlign::Right);

    // The card is a clipboard, drawn three wide by four high, its foot (and
    // the seal in its corner) above the banner strip.
    const Rect cardAt{400, 10, 480, 640};
    UIImage& card = kit.image(canvas, "ReportCard", cardAt, "reportCard");
    GameObject& c = card.gameObject();
    UIPanel& cardPanel = kit.modal(c);
    kit.label(c, "Heading", {80, 56, 320, 50}, tr("Report card"), 36, TextAlign::Center, true);
    const float columns[4] = {94, 193, 287, 386};
    StatisticsTable table = statisticsRows(kit, c, 142, 28, columns, 21);
    for (int row = 0; row < StatisticsTable::kRows; ++row)
        table.timeTable[std::size_t(row)]->text = trFormat("%sX:", std::to_string(row + 1));
    UIText& total = kit.label(c, "TotalQuestions", {40, 482, 400, 34}, trFormat("Total Questions: %s", "0"), 22,
                              TextAlign::Center, true);
    UIButton& reset = kit.button(c, "ResetButton", {130, 522, 52, 52}, "resetButton");
    // As wide as the word, leaving room for the way to the facts beside it.
    kit.caption(reset, "ResetCaption", {190, 522, 90, 52}, tr("Reset"), 26, TextAlign::Left);
    UIButton& facts = kit.button(c, "FactsButton", {286, 522, 104, 52}, "selectAllButton");
    // TRANSLATORS: opens the report card's page of every fact, 7 × 8 and the rest.
    kit.label(facts.gameObject(), "Caption", {0, 0, 104, 52}, tr("Facts"), 26, TextAlign::Center, true,
              LayoutKit::kWhite);
    UIButton& close = panelButton(kit.button(c, "CloseButton", {404, 52, 52, 52}, "closeButton"), {});
    // The arrows start on the way out, not on the reset.
    cardPanel.setFirstFocus(close);
    auto& filler = c.addComponent<reportCardManager>();
    static_cast<StatisticsTable&>(filler) = table;
    filler.totalQuestionsAsked = &total;
    c.setActive(false);

    // Resetting wipes a child's whole record: the card's reset button asks first.
    UIImage& ask = kit.popup(canvas, "ResetConfirmation", {440, 200, 400, 300}, tr("Are you sure?"), 28);
    GameObject& a = ask.gameObject();
    UIPanel& askPanel = kit.modal(a);
    kit.label(a, "Text", {30, 78, 340, 100}, tr("Start the report card again from 0?"), 28, TextAlign::Center, true);
    // Keep, the safe answer, is the green one, takes Enter and A and has the
    // focus first.
    UIButton& yes = kit.button(a, "ResetYesButton", {30, 190, 160, 70}, "selectAllButton");
    kit.label(yes.gameObject(), "Caption", {0, 0, 160, 70}, tr("Reset"), 28, TextAlign::Center, true, LayoutKit::kWhite);
    UIButton& keep = panelButton(kit.button(a, "KeepButton", {210, 190, 160, 70}, "startButton"), {Key::Enter, Key::GamepadA});
    kit.label(keep.gameObject(), "Caption", {0, 0, 160, 70}, tr("Keep"), 28, TextAlign::Center, true, LayoutKit::kWhite);
    askPanel.setFirstFocus(keep);
    a.setActive(false);

    auto& leaderBoard = canvas.addComponent<leaderBoardManager>();
    leaderBoard.theReportCard = &c;
    leaderBoard.resetConfirmation = &a;
    cardButton.onClick.push_back([&leaderBoard] { leaderBoard.activateReportCard(); });
    close.onClick.push_back([&leaderBoard] { leaderBoard.deActivateReportCard(); });
    reset.onClick.push_back([&leaderBoard] { leaderBoard.askReset(); });
    yes.onClick.push_back([&leaderBoard] { leaderBoard.confirmReset(); });
    keep.onClick.push_back([&leaderBoard] { leaderBoard.keepReportCard(); });
    facts.onClick.push_back([&leaderBoard] { leaderBoard.showFacts(); });
}

} // namespace game
