#include "game/quiz/TrickyFacts.h"

#include "game/quiz/Mastery.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace game {

namespace {

// What orders the due facts: how often the first try was wrong, and when
// the fact was last seen (0 if never).
struct Seen {
    std::int64_t wrongFirst = 0;
    std::int64_t lastWallMs = 0;
};

std::map<TrickyFacts::Fact, Seen> seenOf(const engine::AnswerRecord& record) {
    std::map<TrickyFacts::Fact, Seen> out;
    for (const engine::AnswerRow& row : record.rows()) {
        if (!record.boxes().contains({row.table, row.factor})) continue;
        Seen& s = out[{row.table, row.factor}];
        s.lastWallMs = std::max(s.lastWallMs, row.wallMs);
        if (row.attempt == 1 && !row.right) ++s.wrongFirst;
    }
    for (const auto& [fact, totals] : record.folded()) {
        if (!record.boxes().contains(fact)) continue;
        Seen& s = out[fact];
        s.lastWallMs = std::max(s.lastWallMs, totals.lastWallMs);
        // Totals a damaged file left with more right than asked add no misses.
        s.wrongFirst += std::max<std::int64_t>(0, std::int64_t(totals.questions) - totals.rightFirst);
    }
    return out;
}

} // namespace

std::optional<engine::FactBox> TrickyFacts::afterFirstTry(const std::optional<engine::FactBox>& now, bool right,
                                                          std::int32_t game) {
    if (!right) return engine::FactBox{kFirstBox, game};
    if (!now) return std::nullopt;
    // One step a game: a rematch that asks a fact four times must not call
    // it learnt in one sitting, and a fact missed in this game stays due.
    if (now->sinceGame == game) return now;
    return engine::FactBox{std::min(now->box + 1, kLearntBox), game};
}

bool TrickyFacts::isDue(const engine::FactBox& box, std::int32_t gamesPlayed) {
    if (box.box < kFirstBox || box.box >= kLearntBox) return false;
    const std::int64_t games = std::int64_t(gamesPlayed) - box.sinceGame + 1;
    return games >= kGamesToWait[std::size_t(box.box - kFirstBox)];
}

std::vector<TrickyFacts::Fact> TrickyFacts::dueFacts(const engine::AnswerRecord& record, std::int32_t gamesPlayed) {
    std::vector<Fact> due;
    for (const auto& [fact, box] : record.boxes())
        if (Mastery::isFact(fact.first, fact.second) && isDue(box, gamesPlayed)) due.push_back(fact);
    // Whether any is due is asked at every results panel: one fact or none
    // needs no look through the rows to be put in order.
    if (due.size() < 2) return due;
    const std::map<Fact, Seen> seen = seenOf(record);
    const auto key = [&seen](const Fact& f) {
        const auto found = seen.find(f);
        const Seen s = found == seen.end() ? Seen{} : found->second;
        return std::make_tuple(-s.wrongFirst, s.lastWallMs, f.first, f.second);
    };
    std::sort(due.begin(), due.end(), [&key](const Fact& a, const Fact& b) { return key(a) < key(b); });
    return due;
}

std::vector<TrickyFacts::Fact> TrickyFacts::rematchPool(const engine::AnswerRecord& record, std::int32_t gamesPlayed,
                                                        std::int64_t nowMs) {
    std::vector<Fact> pool = dueFacts(record, gamesPlayed);
    if (pool.empty() || pool.size() >= kLeastPool) return pool;
    std::vector<FactSummary> slow;
    for (const FactSummary& s : Mastery::summarise(record, nowMs)) {
        const bool inPool = std::find(pool.begin(), pool.end(), Fact{s.table, s.factor}) != pool.end();
        if (s.rightFirst > 0 && !inPool) slow.push_back(s);
    }
    // A fact right only in folded rows has no typical time (-1) and comes
    // after every fact whose thinking is known.
    std::stable_sort(slow.begin(), slow.end(), [](const FactSummary& a, const FactSummary& b) {
        return std::make_tuple(-a.typicalThinkMs, a.table, a.factor) <
               std::make_tuple(-b.typicalThinkMs, b.table, b.factor);
    });
    for (std::size_t i = 0; i < slow.size() && pool.size() < kLeastPool; ++i)
        pool.push_back({slow[i].table, slow[i].factor});
    return pool;
}

std::optional<RematchDraw::Fact> RematchDraw::next(engine::Random& random, const std::vector<Fact>& pool,
                                                   const std::optional<Fact>& last) {
    // A pool other than the one being dealt starts the draw afresh; a fact
    // named twice in it is one fact.
    std::vector<Fact> distinct;
    for (const Fact& f : pool)
        if (std::find(distinct.begin(), distinct.end(), f) == distinct.end()) distinct.push_back(f);
    if (distinct != pool_) {
        pool_ = distinct;
        toCome_.clear();
        firstRound_ = true;
    }
    if (pool_.empty()) return std::nullopt;
    if (toCome_.empty()) toCome_ = round(random);
    const auto notLast = [&last](const Fact& f) { return !last || f != *last; };
    auto pick = std::find_if(toCome_.begin(), toCome_.end(), notLast);
    if (pick == toCome_.end() && pool_.size() > 1) {
        // All this round has left is the fact just asked (the game asked it
        // elsewhere): that counts as its turn, and the next round begins.
        toCome_ = round(random);
        pick = std::find_if(toCome_.begin(), toCome_.end(), notLast);
    }
    if (pick == toCome_.end()) pick = toCome_.begin(); // a pool of one asks it every time
    const Fact fact = *pick;
    toCome_.erase(pick);
    return fact;
}

std::vector<RematchDraw::Fact> RematchDraw::round(engine::Random& random) {
    std::vector<Fact> out = pool_;
    if (firstRound_) {
        firstRound_ = false;
        return out;
    }
    for (std::size_t i = out.size(); i > 1; --i) std::swap(out[i - 1], out[std::size_t(random.range(0, int(i)))]);
    return out;
}

} // namespace game
