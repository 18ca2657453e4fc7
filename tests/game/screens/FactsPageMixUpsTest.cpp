// The mix-ups on the page of facts, as a parent meets them: the most
// frequent of the last 30 days under the legend, and a pressed square's own.
#include "engine/render/UIText.h"
#include "game/screens/FactGrid.h"
#include "tests/game/screens/FactsPageSupport.h"
#include "tests/support/AnswerRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AnswerRow;
using game::FactGrid;
using testsupport::factCell;
using testsupport::Facts;

namespace {

constexpr std::int64_t kDay = testsupport::kFactsDay;
constexpr std::int64_t kNow = testsupport::kFactsNow;

// A box showing table x picked butted at table x factor, `ago` before now:
// right when it is the question's own.
AnswerRow butt(int table, int factor, int picked, std::int64_t ago = kDay, int attempt = 1) {
    return testsupport::answerRow(table, factor, picked, attempt, 900, kNow - ago);
}

void add(std::vector<AnswerRow>& rows, int times, const AnswerRow& row) {
    for (int i = 0; i < times; ++i) rows.push_back(row);
}

constexpr const char* kKind = "kind: "; // marks a kind's name in the lines read back

// The panel as read off the page: its heading, then each line that shows
// something, a kind's name marked so. A kind's name is bold and purple and
// nothing else is, so the mark says how the line looks too.
std::vector<std::string> panel(Facts& t) {
    std::vector<std::string> out{t.text("MixUpsHeading")};
    bool gap = false;
    for (std::size_t i = 1; i <= FactGrid::kPanelLines; ++i) {
        const engine::UIText* line = t.find("MixUpLine" + std::to_string(i))->getComponent<engine::UIText>();
        if (line->text.empty()) {
            gap = true;
            continue;
        }
        EXPECT_FALSE(gap) << "line " << i << " follows an empty one";
        const bool kind = line->color == FactGrid::kKindColour;
        EXPECT_EQ(line->bold, kind) << line->text;
        out.push_back((kind ? kKind : "") + line->text);
    }
    return out;
}

std::string kind(const char* name) { return std::string(kKind) + name; }

} // namespace

// A pressed square tells its record and, under it, every fact picked for
// it, grouped by how far off: its right answers are never among them.
TEST(FactsPageMixUps, APressedSquareTellsWhatWasPickedForIt) {
    std::vector<AnswerRow> rows;
    add(rows, 3, butt(7, 8, 7, 3 * kDay));
    add(rows, 2, butt(7, 8, 3, 2 * kDay));
    rows.push_back(butt(7, 8, 9, 40 * kDay)); // older than a month: still this fact's
    rows.push_back(butt(7, 8, 8, 2 * kDay, 2));
    rows.push_back(butt(7, 8, 8));
    rows.push_back(butt(8, 7, 7));
    add(rows, 2, butt(3, 12, 11));
    Facts t(rows);
    t.open();
    const struct {
        int table, factor;
        std::vector<std::string> panel;
    } cases[] = {
        {7,
         8,
         {"Mix-ups of 7 × 8", kind("One step off"), "7 × 7 = 49, 3 times", "7 × 9 = 63, once", kind("Farther off"),
          "7 × 3 = 21, twice"}},
        {3, 12, {"Mix-ups of 3 × 12", kind("One step off"), "3 × 11 = 33, twice"}},
        {8, 7, {"Mix-ups of 8 × 7", "No mix-ups yet."}},
        {12, 12, {"Mix-ups of 12 × 12", "No mix-ups yet."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(factCell(c.table, c.factor));
        t.tap(factCell(c.table, c.factor));
        EXPECT_EQ(panel(t), c.panel);
    }
    t.tap(factCell(7, 8));
    EXPECT_EQ(t.text("FactLine"), "7 × 8: 7 questions, 1 right first time, best 0.9 s, typical 0.9 s")
        << "the record's line stays above the mix-ups";
}

// Under the legend before any press: the five most frequent mix-ups of the
// last 30 days over every fact, the kind of the most frequent first. The
// page reads them afresh at each showing, as the clock moves on.
TEST(FactsPageMixUps, TheFiveMostFrequentOfTheLast30DaysShowUntilASquareIsPressed) {
    std::vector<AnswerRow> rows;
    add(rows, 9, butt(6, 6, 1, 31 * kDay)); // the most frequent, but too long ago
    add(rows, 4, butt(7, 8, 3, 30 * kDay)); // 30 days ago to the millisecond: still in
    add(rows, 5, butt(6, 7, 8, 2 * kDay));
    add(rows, 3, butt(9, 0, 1, 5 * kDay));
    add(rows, 2, butt(12, 11, 12, kDay));
    add(rows, 2, butt(2, 5, 9, 3 * kDay));
    rows.push_back(butt(4, 4, 12, 10 * kDay)); // sixth: left out
    add(rows, 6, butt(5, 5, 5));
    Facts t(rows);
    t.open();
    const std::vector<std::string> topFive{"Mix-ups, last 30 days", kind("One step off"),     "48 for 6 × 7, 5 times",
                                           "9 for 9 × 0, 3 times",  "144 for 12 × 11, twice", kind("Farther off"),
                                           "21 for 7 × 8, 4 times", "18 for 2 × 5, twice"};
    EXPECT_EQ(panel(t), topFive);

    t.tap(factCell(9, 0));
    EXPECT_EQ(panel(t), (std::vector<std::string>{"Mix-ups of 9 × 0", kind("One step off"), "9 × 1 = 9, 3 times"}))
        << "a pressed square's own mix-ups take the list's place";
    t.tap("TablesButton");
    t.tap("FactsButton");
    EXPECT_EQ(panel(t), topFive) << "shown again, the page starts over";

    t.tap("TablesButton");
    t.clock->advance(1);
    t.tap("FactsButton");
    EXPECT_EQ(panel(t),
              (std::vector<std::string>{"Mix-ups, last 30 days", kind("One step off"), "48 for 6 × 7, 5 times",
                                        "9 for 9 × 0, 3 times", "144 for 12 × 11, twice", kind("Farther off"),
                                        "18 for 2 × 5, twice", "48 for 4 × 4, once"}))
        << "a millisecond on, the oldest falls out";
}

TEST(FactsPageMixUps, WithNoneTheListSaysSo) {
    Facts t({butt(7, 8, 8), butt(7, 8, 8, 2 * kDay), butt(3, 3, 2, 31 * kDay)});
    t.open();
    EXPECT_EQ(panel(t), (std::vector<std::string>{"Mix-ups, last 30 days", "No mix-ups yet."}));
    t.tap(factCell(3, 3));
    EXPECT_EQ(panel(t), (std::vector<std::string>{"Mix-ups of 3 × 3", kind("One step off"), "3 × 2 = 6, once"}));
}

// A fact picked for in more ways than the lines hold shows the most
// frequent and counts the rest, with both kinds' names.
TEST(FactsPageMixUps, ASquareWithMoreMixUpsThanLinesCountsTheRest) {
    std::vector<AnswerRow> rows;
    const int picks[][2] = {{5, 6}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {7, 1}, {9, 1}, {12, 1}};
    for (const auto& p : picks) add(rows, p[1], butt(7, 6, p[0]));
    Facts t(rows);
    t.open();
    t.tap(factCell(7, 6));
    EXPECT_EQ(panel(t), (std::vector<std::string>{"Mix-ups of 7 × 6", kind("One step off"), "7 × 5 = 35, 6 times",
                                                  kind("Farther off"), "7 × 1 = 7, 5 times", "7 × 2 = 14, 4 times",
                                                  "7 × 3 = 21, 3 times", "and 4 more"}));

    // Of one kind only, five fit with the count of the rest.
    std::vector<AnswerRow> farOnly;
    for (int picked = 1; picked <= 7; ++picked) add(farOnly, 8 - picked, butt(2, 10, picked));
    Facts u(farOnly);
    u.open();
    u.tap(factCell(2, 10));
    EXPECT_EQ(panel(u), (std::vector<std::string>{"Mix-ups of 2 × 10", kind("Farther off"), "2 × 1 = 2, 7 times",
                                                  "2 × 2 = 4, 6 times", "2 × 3 = 6, 5 times", "2 × 4 = 8, 4 times",
                                                  "2 × 5 = 10, 3 times", "and 2 more"}));
}
