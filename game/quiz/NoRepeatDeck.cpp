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

NoRepeatDeck::Fact NoRepeatDeck::draw(engine::Engine& engine) {
    std::optional<Fact>& last = engine.state<LastFact>().fact;
    auto candidates = [&] {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < toCome_.size(); ++i)
            if (!last || toCome_[i] != *last) out.push_back(i);
        return out;
    };
    if (toCome_.empty()) refill();
    std::vector<std::size_t> pick = candidates();
    // Only the last fact is left to come: the next deal's facts join it, so
    // that it waits rather than comes twice in a row.
    if (pick.empty()) {
        refill();
        pick = candidates();
    }
    // A game of one fact can ask nothing else.
    if (pick.empty())
        for (std::size_t i = 0; i < toCome_.size(); ++i) pick.push_back(i);
    if (pick.empty()) return {0, 0}; // no facts at all: the caller asks nothing then
    const std::size_t at = pick[std::size_t(engine.random().range(0, int(pick.size())))];
    const Fact fact = toCome_[at];
    toCome_.erase(toCome_.begin() + std::ptrdiff_t(at));
    last = fact;
    return fact;
}

} // namespace game
