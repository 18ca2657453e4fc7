// The sentence the results panel adds to "Well done!", chosen from the
// answer record: each kind, which kind wins when several apply, and where
// the record's rows are cut into games.
#include "game/quiz/ResultsWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AnswerRecord;
using engine::AnswerRow;
using game::ResultsWords;
using game::ResultsWordsKind;

namespace {

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kNow = 1'800'000'000'000;
constexpr std::int32_t kQuick = 1000; // thinking time of a fluent answer
constexpr std::int32_t kSlow = 4000;

// One question of a game: its fact, how many wrong boxes went before the
// right one, and the thinking time of its first try.
struct Q {
    std::int32_t table, factor;
    int wrong = 0;
    std::int32_t thinkMs = kQuick;
};
struct Game {
    std::vector<Q> questions;
    std::int64_t daysAgo = 1;
};

// Plays the games into a record as the game writes them: a question shows
// in the frame of the answer before it, each box is butted 2 s after the
// last, and games stand a minute apart on the game's clock.
struct Record {
    AnswerRecord record;
    std::int64_t clockMs = 10'000;
    std::int64_t firstRowOfGame = 1;

    void play(const Game& g) {
        for (const Q& q : g.questions) {
            const std::int64_t shown = clockMs;
            for (int attempt = 1; attempt <= q.wrong + 1; ++attempt) {
                AnswerRow row;
                clockMs += 2000;
                row.gameMs = clockMs;
                row.wallMs = kNow - g.daysAgo * kDay + clockMs;
                row.table = q.table;
                row.factor = q.factor;
                row.right = attempt == q.wrong + 1;
                row.picked = row.right ? q.factor : (q.factor + 1) % 13;
                row.attempt = attempt;
                row.rawMs = std::int32_t(clockMs - shown);
                row.thinkMs = attempt == 1 ? q.thinkMs : 0;
                record.add(row);
            }
        }
        clockMs += 60'000;
    }
    // The earlier games, then the one just ended.
    Record(const std::vector<Game>& earlier, const Game& now) {
        for (const Game& g : earlier) play(g);
        firstRowOfGame = record.rows().empty() ? 1 : record.rows().back().id + 1;
        Game last = now;
        last.daysAgo = 0;
        play(last);
    }
};

// n questions of table t from factor `from` on, the first `wrongFirst` of
// them missed once before the right box.
std::vector<Q> run(std::int32_t t, std::int32_t from, int n, int wrongFirst = 0, std::int32_t thinkMs = kQuick) {
    std::vector<Q> out;
    for (int i = 0; i < n; ++i) out.push_back({t, (from + i) % 13, i < wrongFirst ? 1 : 0, thinkMs});
    return out;
}
std::vector<Q> operator+(std::vector<Q> a, const std::vector<Q>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    std::vector<Game> earlier;
    Game now;
    ResultsWordsKind kind;
    const char* text;
};

} // namespace

TEST(ResultsWords, TellsTheGameJustPlayedInOneKindSentence) {
    const Case cases[] = {
        // --- each kind on its own
        {"a fact right and quick for the third time running", {{{{7, 8}, {7, 8}}}}, {{{7, 8}}},
         ResultsWordsKind::NowFluent, "You know 7 × 8 now!"},
        {"a fluent fact not met for three weeks, quick again", {{{{7, 8}, {7, 8}, {7, 8}}, 21}}, {{{7, 8}}},
         ResultsWordsKind::NowFluent, "You know 7 × 8 now!"},
        {"two-digit facts are told whole", {{{{12, 12}, {12, 12}}}}, {{{12, 12}}}, ResultsWordsKind::NowFluent,
         "You know 12 × 12 now!"},
        {"more of the table right first time than in any game before",
         {{run(7, 0, 5, 3)}, {run(7, 0, 6, 2)}}, {run(7, 6, 5, 1)}, ResultsWordsKind::BestTable,
         "Your best 7 times table yet!"},
        {"a fact missed lately, now right every time but slowly", {{{{7, 8, 1}}}},
         {{{7, 8, 0, kSlow}, {7, 8, 0, kSlow}, {7, 8, 0, kSlow}}}, ResultsWordsKind::GettingEasier,
         "7 × 8 is getting easier!"},
        {"the fact missed in this game", {}, {{{7, 2}, {7, 8, 1}, {7, 3}}}, ResultsWordsKind::TryAgain,
         "Next time, try 7 × 8 again."},
        {"the fact missed most in this game, though another was missed last", {},
         {{{7, 8, 2}, {7, 3, 1}}}, ResultsWordsKind::TryAgain, "Next time, try 7 × 8 again."},
        {"of facts missed as often, the one missed last", {}, {{{7, 3, 1}, {7, 8, 1}}}, ResultsWordsKind::TryAgain,
         "Next time, try 7 × 8 again."},
        {"no miss in this game, but a fact still being learnt", {{{{7, 8, 1}}}}, {{{7, 8}, {7, 2}}},
         ResultsWordsKind::TryAgain, "Next time, try 7 × 8 again."},
        {"a first game all right: nothing to measure against", {}, {run(7, 0, 5)}, ResultsWordsKind::Fallback,
         "Every game makes your tables stronger!"},
        {"a game with no rows", {{{{7, 8}}}}, {}, ResultsWordsKind::Fallback,
         "Every game makes your tables stronger!"},
        // --- a best game is measured with care
        {"as many right as the best game before is not better", {{run(7, 0, 5, 1)}}, {run(7, 5, 5, 1)},
         ResultsWordsKind::TryAgain, "Next time, try 7 × 5 again."},
        {"fewer than five questions of the table in this game", {{run(7, 0, 5, 3)}}, {run(7, 5, 4)},
         ResultsWordsKind::Fallback, "Every game makes your tables stronger!"},
        {"earlier games with fewer than five of the table are not measured", {{run(7, 0, 4, 4)}}, {run(7, 5, 5)},
         ResultsWordsKind::Fallback, "Every game makes your tables stronger!"},
        {"another table's games are not measured", {{run(3, 0, 5, 5)}}, {run(7, 0, 5)},
         ResultsWordsKind::Fallback, "Every game makes your tables stronger!"},
        {"a table beaten on a share of a longer game", {{run(7, 0, 10, 3)}}, {run(7, 0, 5, 1)},
         ResultsWordsKind::BestTable, "Your best 7 times table yet!"},
        {"of two tables beyond their best, the better share", {{run(3, 0, 5, 5) + run(7, 0, 5, 5)}},
         {run(3, 5, 5, 1) + run(7, 5, 5)}, ResultsWordsKind::BestTable, "Your best 7 times table yet!"},
        {"of two best tables with the same share, the smaller", {{run(3, 0, 5, 5) + run(7, 0, 5, 5)}},
         {run(7, 5, 5) + run(3, 5, 5)}, ResultsWordsKind::BestTable, "Your best 3 times table yet!"},
        // --- which kind wins
        {"a fact now fluent before a best table", {{run(7, 0, 5, 5) + std::vector<Q>{{7, 8}, {7, 8}}}},
         {run(7, 1, 5) + std::vector<Q>{{7, 8}}}, ResultsWordsKind::NowFluent, "You know 7 × 8 now!"},
        {"of two facts now fluent, the one met last", {{{{7, 8}, {7, 8}, {7, 3}, {7, 3}}}}, {{{7, 3}, {7, 8}}},
         ResultsWordsKind::NowFluent, "You know 7 × 8 now!"},
        {"a best table before a fact getting easier", {{run(7, 0, 5, 5)}},
         {run(7, 0, 1, 0, kSlow) + run(7, 0, 1, 0, kSlow) + run(7, 0, 3, 0, kSlow)}, ResultsWordsKind::BestTable,
         "Your best 7 times table yet!"},
        {"a fact getting easier before a fact missed", {{{{7, 8, 1}}}},
         {{{7, 8, 0, kSlow}, {7, 8, 0, kSlow}, {7, 2, 1}, {7, 8, 0, kSlow}}}, ResultsWordsKind::GettingEasier,
         "7 × 8 is getting easier!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Record r(c.earlier, c.now);
        const auto chosen = ResultsWords::choose(r.record, r.firstRowOfGame, kNow);
        EXPECT_EQ(chosen.kind, c.kind);
        EXPECT_EQ(chosen.text, c.text);
    }
}

// The earlier games a best game is measured against are found in the rows:
// one game that scored all and one that scored none must not pass for one
// game that scored half.
TEST(ResultsWords, CutsTheRecordIntoGamesWhereTheGameClockSaysOneEnded) {
    Record r({{run(7, 0, 5)}, {run(7, 0, 5, 5)}}, {run(7, 5, 5, 1)});
    EXPECT_EQ(ResultsWords::choose(r.record, r.firstRowOfGame, kNow).kind, ResultsWordsKind::TryAgain);

    AnswerRow answer; // the right answer of the question before, butted at 60 s
    answer.gameMs = 60'000;
    answer.right = true;
    struct Next {
        const char* name;
        bool previousRight;
        std::int32_t attempt;
        std::int64_t shownMs;
        bool starts;
    };
    const Next nexts[] = {
        {"shown in the answer's frame", true, 1, 60'000, false},
        {"shown a hair before, by rounding", true, 1, 59'990, false},
        {"shown after calm play's 1.5 s", true, 1, 61'520, false},
        {"shown after a results panel", true, 1, 60'000 + ResultsWords::kLongestGapInAGameMs + 1, true},
        {"shown on a clock started again", true, 1, 2'000, true},
        {"another try at the same question", false, 2, 60'000, false},
        {"a new question after a wrong box: the game was left", false, 1, 60'000, true},
    };
    for (const Next& n : nexts) {
        SCOPED_TRACE(n.name);
        answer.right = n.previousRight;
        AnswerRow row;
        row.attempt = n.attempt;
        row.gameMs = n.shownMs + 3000;
        row.rawMs = 3000;
        EXPECT_EQ(ResultsWords::startsGame(answer, row), n.starts);
    }
}
