// The results panel's sentence beside "Well done!": what it says after a
// real game, where it sits, and that every sentence it can say is read
// whole at 1024 x 600.
#include "../quiz/QuizTestSupport.h"

#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "engine/render/Viewport.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/LayoutKit.h"
#include "game/quiz/ResultsWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace testsupport;
using engine::AnswerRow;
using engine::Rect;

namespace {

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// A first try, or a later one, of table x factor, butted at gameMs.
AnswerRow butt(std::int32_t table, std::int32_t factor, bool right, std::int32_t attempt, std::int64_t gameMs,
               std::int64_t wallMs, std::int32_t thinkMs = 1000) {
    AnswerRow row;
    row.table = table;
    row.factor = factor;
    row.right = right;
    row.picked = right ? factor : (factor + 1) % 13;
    row.attempt = attempt;
    row.gameMs = gameMs;
    row.wallMs = wallMs;
    row.rawMs = 1500;
    row.thinkMs = attempt == 1 ? thinkMs : 0;
    return row;
}

// The screen's game left for a new one, with `earlier` in the record first.
void replayWith(GameScreen& s, const std::vector<AnswerRow>& earlier) {
    for (const AnswerRow& row : earlier) s.prefs.addAnswer(row);
    s.game->replayLevel();
    s.engine.runFrame(); // the load at the end of the frame
    s.engine.runFrame(); // the new game shows its first question
    s.game = s.engine.findComponent<game::GameManager>();
}

std::string shownText(GameScreen& s, const char* name) {
    engine::GameObject* label = s.game->gameOverScreen->findChild(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->getComponent<engine::UIText>()->text : "<no label>";
}

} // namespace

// Rows of an earlier game must not pass for this game's: a fact missed three
// times yesterday is not this game's most missed.
TEST(ResultsWordsPanel, AfterARealGameTellsTheFactMissedInItAndNotOneMissedBefore) {
    GameScreen s({7});
    const std::int64_t now = s.engine.wallClock().nowMs();
    std::vector<AnswerRow> yesterday;
    for (std::int32_t attempt = 1; attempt <= 3; ++attempt)
        yesterday.push_back(butt(3, 4, false, attempt, 1000 * attempt, now - kDay));
    yesterday.push_back(butt(3, 4, true, 4, 4000, now - kDay));
    replayWith(s, yesterday);
    s.game->numOfQuestionsAsked = 1;
    const int factor = s.shownFactor(1);
    s.buttWrong();
    s.engine.runFrame();
    s.settle();
    s.buttRight();
    s.engine.runFrame();
    ASSERT_TRUE(s.game->gameOverScreen->activeInHierarchy());
    s.engine.runFrame(); // the panel's first frame fills it
    EXPECT_EQ(shownText(s, "ResultsWords"), "Next time, try 7 × " + std::to_string(factor) + " again.");
    EXPECT_EQ(shownText(s, "Heading"), "Well done!");
}

// Yesterday's game of the 7 times table had every first try wrong; today's
// game of five, all right, is its best.
TEST(ResultsWordsPanel, AfterARealGameAllRightTellsTheTablesBestGame) {
    GameScreen s({7});
    const std::int64_t now = s.engine.wallClock().nowMs();
    std::vector<AnswerRow> yesterday;
    std::int64_t clock = 1000;
    for (std::int32_t f = 0; f < game::ResultsWords::kFewestForBest; ++f) {
        yesterday.push_back(butt(7, f, false, 1, clock += 1500, now - kDay));
        yesterday.push_back(butt(7, f, true, 2, clock += 1500, now - kDay));
    }
    replayWith(s, yesterday);
    s.game->numOfQuestionsAsked = game::ResultsWords::kFewestForBest;
    for (int q = 0; q < game::ResultsWords::kFewestForBest; ++q) {
        ASSERT_FALSE(s.game->gameOverScreen->activeInHierarchy());
        s.buttRight();
        s.engine.runFrame();
        s.settle();
    }
    ASSERT_TRUE(s.game->gameOverScreen->activeInHierarchy());
    s.engine.runFrame();
    EXPECT_EQ(shownText(s, "ResultsWords"), "Your best 7 times table yet!");
}

// On the sheet, under the ribbon that says "Well done!" and over the table's
// headings, clear of the buttons.
TEST(ResultsWordsPanel, TheSentenceSitsOnTheSheetBetweenTheRibbonAndTheTable) {
    GameScreen s({3, 7});
    engine::GameObject& panel = *s.game->gameOverScreen;
    auto rectOf = [&panel](const char* name) {
        engine::GameObject* o = panel.findChild(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : Rect{};
    };
    const Rect words = rectOf("ResultsWords");
    const Rect sheet = rectOf("Sheet");
    EXPECT_GE(words.x, sheet.x);
    EXPECT_LE(words.x + words.width, sheet.x + sheet.width);
    EXPECT_GE(words.y, rectOf("Heading").y + rectOf("Heading").height);
    for (const char* heading : {"HeadingTable", "HeadingCorrect", "HeadingAsked", "HeadingScore"})
        EXPECT_LE(words.y + words.height, rectOf(heading).y) << heading;
    for (const char* button : {"ReplayButton", "ChooseTablesButton"}) {
        const Rect b = rectOf(button);
        EXPECT_TRUE(words.x + words.width <= b.x || b.x + b.width <= words.x) << button;
    }
    // The twelfth row, shown when every table is played, still ends on the sheet.
    EXPECT_LE(rectOf("Row12Table").y + rectOf("Row12Table").height, sheet.y + sheet.height);
}

namespace {

// Each sentence at its widest: two-digit tables and factors, and the fallback.
std::vector<game::ResultsWordsChoice> widestSentences() {
    using engine::AnswerRecord;
    std::vector<game::ResultsWordsChoice> out;
    auto chosen = [&out](const std::vector<AnswerRow>& before, const std::vector<AnswerRow>& game) {
        AnswerRecord r;
        for (const AnswerRow& row : before) r.add(row);
        const std::int64_t first = r.rows().empty() ? 1 : r.rows().back().id + 1;
        for (const AnswerRow& row : game) r.add(row);
        out.push_back(game::ResultsWords::choose(r, first, 10 * kDay));
    };
    const std::int64_t t = 9 * kDay;
    chosen({}, {butt(12, 12, true, 1, 1000, t), butt(12, 12, true, 1, 2500, t), butt(12, 12, true, 1, 4000, t)});
    chosen({butt(12, 12, false, 1, 1000, t)}, {butt(12, 12, true, 1, 90'000, t, 5000),
                                                butt(12, 12, true, 1, 91'500, t, 5000),
                                                butt(12, 12, true, 1, 93'000, t, 5000)});
    chosen({}, {butt(12, 12, false, 1, 1000, t), butt(12, 12, true, 2, 2500, t)});
    std::vector<AnswerRow> before, game;
    for (std::int32_t f = 0; f < game::ResultsWords::kFewestForBest; ++f) {
        before.push_back(butt(12, f, false, 1, 1000 + 3000 * f, t));
        before.push_back(butt(12, f, true, 2, 2500 + 3000 * f, t));
        game.push_back(butt(12, f + 5, true, 1, 90'000 + 1500 * f, t));
    }
    chosen(before, game);
    chosen({}, {});
    return out;
}

} // namespace

TEST(ResultsWordsPanel, EverySentenceIsReadWholeInTwoLinesAt1024x600) {
    auto renderer = engine::SdlRenderer::offscreen(1024, 600);
    ASSERT_NE(renderer, nullptr);
    if (!renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << renderer->fontError();
    const float scale = engine::Viewport::fit(1024, 600).scale;
    GameScreen s({3, 7});
    engine::GameObject* label = s.game->gameOverScreen->findChild("ResultsWords");
    ASSERT_NE(label, nullptr);
    const auto& text = *label->getComponent<engine::UIText>();
    EXPECT_GE(std::lround(text.fontSize * scale), 16);
    const Rect r = text.rect().screenRect();
    using Kind = game::ResultsWordsKind;
    const std::vector<game::ResultsWordsChoice> sentences = widestSentences();
    const Kind kinds[] = {Kind::NowFluent, Kind::GettingEasier, Kind::TryAgain, Kind::BestTable, Kind::Fallback};
    ASSERT_EQ(sentences.size(), std::size(kinds));
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const std::string& sentence = sentences[i].text;
        SCOPED_TRACE(sentence);
        EXPECT_EQ(sentences[i].kind, kinds[i]);
        EXPECT_EQ(sentences[i].table, kinds[i] == Kind::Fallback ? 0 : 12);
        const engine::Vec2 one = renderer->lineSize(sentence, text.fontSize, text.bold);
        // A wrapped line breaks between words, so allow one line more than the width asks.
        const float lines = std::ceil(one.x / r.width) + (one.x > r.width ? 1 : 0);
        EXPECT_LE(lines, 2) << one.x << " wide in " << r.width;
        EXPECT_LE(lines * one.y, r.height + 1);
    }
}
