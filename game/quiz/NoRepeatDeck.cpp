#include "game/quiz/NoRepeatDeck.h"

#include <algorithm>

namespace game {

namespace {

bool favoured(const NoRepeatDeck::Fact& f) { return f.second >= 2; }

} // namespace

NoRepeatDeck::NoRepeatDeck(const std::vector<int>& tables, const std::vector<Fact>& onlyFacts) {
    for (const Fact& f : onlyFacts) {
        // A fact of a table the game does not ask could not be counted in
        // its table's row, so it is left out like a fact asked twice.
        const bool asked = std::find(tables.begin(), tables.end(), f.first) != tables.end();
        const bool known = std::find(facts_.begin(), facts_.end(), f) != facts_.end();
        if (asked && f.second >= 0 && f.second <= 12 && !known) facts_.push_back(f);
    }
    if (!facts_.empty()) return;
    for (int t : tables)
        for (int factor = 0; factor <= 12; ++factor) facts_.push_back({t, factor});
}

void NoRepeatDeck::refill() {
    if (!nextDeal_.empty()) {
        toCome_.swap(nextDeal_);
        nextDeal_.clear();
        return;
    }
    if (!dealtOnce_) {
        dealtOnce_ = true;
        favouredNext_ = true;
        toCome_.insert(toCome_.end(), facts_.begin(), facts_.end());
        return;
    }
    // Taking turns, the favoured facts and the rest; a game whose facts are
    // all of one kind deals that kind every time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool want = favouredNext_;
        favouredNext_ = !favouredNext_;
        const std::size_t before = toCome_.size();
        for (const Fact& f : facts_)
            if (favoured(f) == want) toCome_.push_back(f);
        if (toCome_.size() > before) return;
    }
}

std::vector<std::size_t> NoRepeatDeck::notLast(const std::optional<Fact>& last) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < toCome_.size(); ++i)
        if (!last || toCome_[i] != *last) out.push_back(i);
    return out;
}

NoRepeatDeck::Fact NoRepeatDeck::take(engine::Engine& engine, const std::vector<std::size_t>& pick) {
    const std::size_t at = pick[std::size_t(engine.random().range(0, int(pick.size())))];
    const Fact fact = toCome_[at];
    toCome_.erase(toCome_.begin() + std::ptrdiff_t(at));
    return fact;
}

NoRepeatDeck::Fact NoRepeatDeck::draw(engine::Engine& engine, bool asked) {
    std::optional<Fact>& last = engine.state<LastFact>().fact;
    if (toCome_.empty()) refill();
    std::vector<std::size_t> pick = notLast(last);
    Fact fact{0, 0}; // no facts at all: the caller asks nothing then
    if (!pick.empty()) {
        fact = take(engine, pick);
    } else if (!toCome_.empty()) {
        // Only the fact just asked is left of this deal: one fact of the
        // next deal comes first, the rest of that deal once this one is done.
        std::vector<Fact> waiting;
        waiting.swap(toCome_);
        refill();
        pick = notLast(last);
        if (pick.empty()) {
            // A game of one fact can ask nothing else.
            toCome_.swap(waiting);
            pick = notLast(std::nullopt);
        }
        fact = take(engine, pick);
        if (!waiting.empty()) {
            nextDeal_.swap(toCome_);
            toCome_.swap(waiting);
        }
    } else {
        return fact;
    }
    if (asked) last = fact;
    return fact;
}

} // namespace game
