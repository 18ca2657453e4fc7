#include "game/quiz/Mastery.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// A first try as the level sees it: right or wrong, and how long the
// thinking took (a wrong one's time judges nothing).
struct Try {
    bool right = false;
    std::int32_t thinkMs = 0;
};

// The newest kQuestionsJudged first tries of one fact, oldest first.
struct Newest {
    std::array<Try, Mastery::kQuestionsJudged> tries{};
    int count = 0;

    void push(Try t) {
        if (count == Mastery::kQuestionsJudged) {
            std::rotate(tries.begin(), tries.begin() + 1, tries.end());
            tries.back() = t;
        } else {
            tries[std::size_t(count++)] = t;
        }
    }
};

struct Gathered {
    Newest newest;
    std::vector<std::int32_t> rightThinkMs; // the rows' right first tries
    std::int32_t questions = 0, rightFirst = 0, bestThinkMs = -1;
    std::int64_t lastAskedMs = 0;
};

void keepBest(std::int32_t& best, std::int32_t ms) {
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
}

// The judged tries: the rows' newest, and before them, when the rows hold
// fewer, the newest of the folded tail (which is older than every row).
Newest judged(const Gathered& g, const engine::FactTotals* folded) {
    Newest out;
    if (folded) {
        const int wanted = Mastery::kQuestionsJudged - g.newest.count;
        const int tail = std::clamp(folded->tailCount, 0, int(folded->tail.size()));
        for (int i = std::max(0, tail - wanted); i < tail; ++i) {
            const std::int32_t ms = folded->tail[std::size_t(i)];
            out.push({ms >= 0, ms});
        }
    }
    for (int i = 0; i < g.newest.count; ++i) out.push(g.newest.tries[std::size_t(i)]);
    return out;
}

FactLevel levelOf(const Newest& tries, std::int64_t lastAskedMs, std::int64_t nowMs) {
    if (tries.count == 0) return FactLevel::NotSeen;
    bool quick = tries.count == Mastery::kQuestionsJudged;
    for (int i = 0; i < tries.count; ++i) {
        const Try& t = tries.tries[std::size_t(i)];
        if (!t.right) return FactLevel::Learning;
        if (t.thinkMs >= Mastery::kFluentThinkMs) quick = false;
    }
    if (!quick) return FactLevel::RightButSlow;
    return nowMs - lastAskedMs >= Mastery::kFadingAfterMs ? FactLevel::Fading : FactLevel::Fluent;
}

std::int32_t median(std::vector<std::int32_t>& ms) {
    if (ms.empty()) return -1;
    const std::size_t mid = ms.size() / 2;
    std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(mid), ms.end());
    const std::int64_t upper = ms[mid];
    if (ms.size() % 2 == 1) return std::int32_t(upper);
    const std::int64_t lower = *std::max_element(ms.begin(), ms.begin() + std::ptrdiff_t(mid));
    return std::int32_t((lower + upper) / 2);
}

} // namespace

std::array<FactSummary, Mastery::kFacts> Mastery::summarise(const engine::AnswerRecord& record, std::int64_t nowMs) {
    std::array<Gathered, kFacts> facts;
    // The record keeps its rows in id order, oldest first.
    for (const engine::AnswerRow& row : record.rows()) {
        if (!isFact(row.table, row.factor)) continue;
        Gathered& g = facts[std::size_t(factIndex(row.table, row.factor))];
        g.lastAskedMs = std::max(g.lastAskedMs, row.wallMs);
        // A later box butted at the same question is no new question.
        if (row.attempt != 1) continue;
        ++g.questions;
        g.newest.push({row.right, row.thinkMs});
        if (!row.right) continue;
        ++g.rightFirst;
        keepBest(g.bestThinkMs, row.thinkMs);
        if (row.thinkMs >= 0) g.rightThinkMs.push_back(row.thinkMs);
    }
    std::array<FactSummary, kFacts> out;
    for (std::int32_t table = kFirstTable; table <= kLastTable; ++table)
        for (std::int32_t factor = 0; factor <= kLastFactor; ++factor) {
            const std::size_t i = std::size_t(factIndex(table, factor));
            Gathered& g = facts[i];
            const auto found = record.folded().find({table, factor});
            const engine::FactTotals* folded = found == record.folded().end() ? nullptr : &found->second;
            FactSummary& s = out[i];
            s.table = table;
            s.factor = factor;
            s.questions = g.questions + (folded ? folded->questions : 0);
            s.rightFirst = g.rightFirst + (folded ? folded->rightFirst : 0);
            s.bestThinkMs = g.bestThinkMs;
            if (folded) keepBest(s.bestThinkMs, folded->bestThinkMs);
            s.typicalThinkMs = median(g.rightThinkMs);
            s.lastAskedMs = std::max(g.lastAskedMs, folded ? folded->lastWallMs : 0);
            s.level = levelOf(judged(g, folded), s.lastAskedMs, nowMs);
        }
    return out;
}

} // namespace game
