#include "game/quiz/ResultsWords.h"

#include "engine/core/Translate.h"
#include "game/quiz/Mastery.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

using engine::AnswerRecord;
using engine::AnswerRow;

namespace {

// A table's questions in one game: first tries, and the right ones.
struct Share {
    std::int32_t questions = 0;
    std::int32_t rightFirst = 0;
    // Compared without dividing: a/b above c/d when a*d is above c*b.
    bool above(const Share& other) const {
        return std::int64_t(rightFirst) * other.questions > std::int64_t(other.rightFirst) * questions;
    }
};
using TableShares = std::array<Share, Mastery::kLastTable + 1>;

void count(TableShares& shares, const AnswerRow& row) {
    if (row.attempt != 1 || row.table < Mastery::kFirstTable || row.table > Mastery::kLastTable) return;
    Share& s = shares[std::size_t(row.table)];
    ++s.questions;
    if (row.right) ++s.rightFirst;
}

// The record as it stood when the game began: its folded totals and the rows
// before the game's first.
AnswerRecord before(const AnswerRecord& record, std::int64_t firstRowId) {
    AnswerRecord out;
    for (const auto& [fact, totals] : record.folded()) out.loadTotals(fact, totals);
    for (const AnswerRow& row : record.rows())
        if (row.id < firstRowId) out.loadRow(row);
    return out;
}

// What the game's rows say of each fact they asked.
struct GameFacts {
    // The facts in the order they were last met in the game, the newest last.
    std::vector<int> lastMet;
    std::map<int, int> wrongButts;
    std::map<int, std::int64_t> lastWrongId;
    TableShares shares{};
};

GameFacts readGame(const AnswerRecord& record, std::int64_t firstRowId) {
    GameFacts game;
    std::map<int, std::int64_t> lastId;
    for (const AnswerRow& row : record.rows()) {
        if (row.id < firstRowId || !Mastery::isFact(row.table, row.factor)) continue;
        const int fact = Mastery::factIndex(row.table, row.factor);
        lastId[fact] = row.id;
        if (!row.right) {
            ++game.wrongButts[fact];
            game.lastWrongId[fact] = row.id;
        }
        count(game.shares, row);
    }
    std::multimap<std::int64_t, int> byId;
    for (const auto& [fact, id] : lastId) byId.emplace(id, fact);
    for (const auto& [id, fact] : byId) game.lastMet.push_back(fact);
    return game;
}

// Every earlier game's share of each table, for the tables it asked enough.
std::vector<TableShares> earlierGames(const AnswerRecord& record, std::int64_t firstRowId) {
    std::vector<TableShares> games;
    const AnswerRow* previous = nullptr;
    for (const AnswerRow& row : record.rows()) {
        if (row.id >= firstRowId) break;
        if (!previous || ResultsWords::startsGame(*previous, row)) games.emplace_back();
        count(games.back(), row);
        previous = &row;
    }
    return games;
}

std::optional<ResultsWordsChoice> bestTable(const AnswerRecord& record, std::int64_t firstRowId,
                                            const TableShares& now) {
    const std::vector<TableShares> earlier = earlierGames(record, firstRowId);
    std::optional<ResultsWordsChoice> best;
    Share bestShare;
    for (std::int32_t t = Mastery::kFirstTable; t <= Mastery::kLastTable; ++t) {
        const Share& s = now[std::size_t(t)];
        if (s.questions < ResultsWords::kFewestForBest) continue;
        bool measured = false;
        bool beatsAll = true;
        for (const TableShares& game : earlier) {
            const Share& then = game[std::size_t(t)];
            if (then.questions < ResultsWords::kFewestForBest) continue;
            measured = true;
            beatsAll = beatsAll && s.above(then);
        }
        // Ties: the best share, then the smaller table.
        if (measured && beatsAll && (!best || s.above(bestShare))) {
            bestShare = s;
            // TRANSLATORS: on the results panel; the number is a times table, "Your best 7 times table yet!".
            best = ResultsWordsChoice{ResultsWordsKind::BestTable, t, 0,
                                      engine::trFormat("Your best %s times table yet!", std::to_string(t))};
        }
    }
    return best;
}

// The newest fact of the game whose level went from one that `was` allows to `now`.
std::optional<int> newestMoved(const GameFacts& game, const std::array<FactSummary, Mastery::kFacts>& before,
                               const std::array<FactSummary, Mastery::kFacts>& after, FactLevel now,
                               bool (*was)(FactLevel)) {
    for (auto it = game.lastMet.rbegin(); it != game.lastMet.rend(); ++it)
        if (after[std::size_t(*it)].level == now && was(before[std::size_t(*it)].level)) return *it;
    return std::nullopt;
}

std::optional<int> toTryAgain(const GameFacts& game, const std::array<FactSummary, Mastery::kFacts>& after) {
    std::optional<int> most;
    for (const auto& [fact, wrong] : game.wrongButts) {
        if (!most) {
            most = fact;
            continue;
        }
        const int mostWrong = game.wrongButts.at(*most);
        if (wrong > mostWrong || (wrong == mostWrong && game.lastWrongId.at(fact) > game.lastWrongId.at(*most)))
            most = fact;
    }
    if (most) return most;
    for (auto it = game.lastMet.rbegin(); it != game.lastMet.rend(); ++it)
        if (after[std::size_t(*it)].level == FactLevel::Learning) return *it;
    return std::nullopt;
}

ResultsWordsChoice aboutFact(ResultsWordsKind kind, int fact) {
    ResultsWordsChoice c{kind, fact / 13 + 1, fact % 13, {}};
    const std::string t = std::to_string(c.table);
    const std::string f = std::to_string(c.factor);
    switch (kind) {
    case ResultsWordsKind::NowFluent:
        // TRANSLATORS: on the results panel, a fact now answered right and quickly three times running.
        c.text = engine::trFormat("You know %s × %s now!", t, f);
        break;
    case ResultsWordsKind::GettingEasier:
        // TRANSLATORS: on the results panel, a fact that was missed lately and now is right every time.
        c.text = engine::trFormat("%s × %s is getting easier!", t, f);
        break;
    default:
        // TRANSLATORS: on the results panel, the fact to practise next.
        c.text = engine::trFormat("Next time, try %s × %s again.", t, f);
        break;
    }
    return c;
}

} // namespace

bool ResultsWords::startsGame(const AnswerRow& previous, const AnswerRow& row) {
    if (row.attempt != 1) return false;
    if (!previous.right) return true;
    const std::int64_t gap = (row.gameMs - row.rawMs) - previous.gameMs;
    return gap < -kClockSlackMs || gap > kLongestGapInAGameMs;
}

ResultsWordsChoice ResultsWords::choose(const AnswerRecord& record, std::int64_t firstRowId, std::int64_t nowMs) {
    const GameFacts game = readGame(record, firstRowId);
    const auto then = Mastery::summarise(before(record, firstRowId), nowMs);
    const auto now = Mastery::summarise(record, nowMs);
    if (auto fact = newestMoved(game, then, now, FactLevel::Fluent, [](FactLevel l) { return l != FactLevel::Fluent; }))
        return aboutFact(ResultsWordsKind::NowFluent, *fact);
    if (auto best = bestTable(record, firstRowId, game.shares)) return *best;
    if (auto fact = newestMoved(game, then, now, FactLevel::RightButSlow,
                                [](FactLevel l) { return l == FactLevel::Learning; }))
        return aboutFact(ResultsWordsKind::GettingEasier, *fact);
    if (auto fact = toTryAgain(game, now))
        return aboutFact(ResultsWordsKind::TryAgain, *fact);
    // TRANSLATORS: on the results panel, when nothing in particular stood out.
    return {ResultsWordsKind::Fallback, 0, 0, engine::tr("Every game makes your tables stronger!")};
}

} // namespace game
