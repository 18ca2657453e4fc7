/*
 * Turns a picked strategy set into the tables and facts of a game, and draws that game's
 * questions. A set goes through chooseSet to a SetChoice, and factsOf spreads that out into single
 * facts. SetDraw remembers at most one fact between calls, so the same object must serve a whole
 * game for pairs to follow each other.
 */
#include "game/quiz/StrategySets.h"

#include "engine/core/Translate.h"

#include <algorithm>

namespace game {

namespace {

bool holds(const std::vector<Fact>& facts, Fact f) { return std::find(facts.begin(), facts.end(), f) != facts.end(); }

bool holds(const std::vector<int>& tables, int t) { return std::find(tables.begin(), tables.end(), t) != tables.end(); }

std::vector<Fact> squares() {
    std::vector<Fact> facts;
    for (int a = 1; a <= 12; ++a) facts.push_back({a, a});
    return facts;
}

// With only 3 chosen this gives 20 facts: 3 x 2, 2 x 3, 3 x 4, 4 x 3 and so on, without the square
// 3 x 3, which is its own turn-around. Choosing 7 as well adds 18, not 20.
std::vector<Fact> turnArounds(const std::vector<int>& chosen) {
    std::vector<int> tables;
    for (int t : chosen)
        if (t >= 1 && t <= 12 && !holds(tables, t)) tables.push_back(t);
    // Sorted, so the order of the facts does not hang on the order of picking.
    std::sort(tables.begin(), tables.end());
    std::vector<Fact> facts;
    for (int a : tables)
        for (int b = 2; b <= 12; ++b) {
            // 3 x 7 with 3 and 7 both chosen came with the 3s already.
            if (b == a || holds(facts, {a, b})) continue;
            facts.push_back({a, b});
            facts.push_back({b, a});
        }
    return facts;
}

} // namespace

// Each tip is a promise about every fact of its set: the test of the sets
// checks it fact by fact, so a tip changed here must stay as true.
const std::array<StrategySet, kStrategySetCount>& strategySets() {
    using Kind = StrategySet::Kind;
    // An entry too few still compiles and leaves a set with null name and tip, so change
    // kStrategySetCount along with this list.
    static const std::array<StrategySet, kStrategySetCount> sets = {{
        {Kind::Tables, engine::trLater("2, 5 and 10"),
         engine::trLater("2 × is always even, 5 × ends in 5 or 0, 10 × ends in 0"), {2, 5, 10}},
        {Kind::Tables, engine::trLater("Doubles: 2, 4, 8"),
         engine::trLater("2 × is double, 4 × is double 2 ×, 8 × is double 4 ×"), {2, 4, 8}},
        {Kind::Tables, engine::trLater("3, 6, 9"), engine::trLater("6 × is double 3 ×; 9 × is 10 × take away 1 ×"),
         {3, 6, 9}},
        {Kind::Squares, engine::trLater("Square numbers"),
         engine::trLater("A square number is a number times itself: 7 × 7 = 49"),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {Kind::TurnArounds, engine::trLater("Turn-arounds"),
         engine::trLater("3 × 7 is the same as 7 × 3: learn one, know both!"), {}},
    }};
    return sets;
}

SetChoice chooseSet(const StrategySet& set, const std::vector<int>& chosen) {
    SetChoice choice;
    switch (set.kind) {
    case StrategySet::Kind::Tables: choice.tables = set.tables; break;
    case StrategySet::Kind::Squares:
        choice.tables = set.tables;
        choice.onlyFacts = squares();
        break;
    case StrategySet::Kind::TurnArounds:
        choice.onlyFacts = turnArounds(chosen);
        // Every table a fact is asked from lights, 7 of 7 x 3 as well as 3.
        choice.tables = tablesOf(choice.onlyFacts);
        break;
    }
    return choice;
}

std::vector<int> tablesOf(const std::vector<Fact>& facts) {
    std::vector<int> tables;
    for (const Fact& f : facts)
        if (!holds(tables, f.first)) tables.push_back(f.first);
    std::sort(tables.begin(), tables.end());
    return tables;
}

std::vector<Fact> factsOf(const SetChoice& choice) {
    // Empty onlyFacts means every factor: tables 2, 5 and 10 give 39 facts, 13 each.
    if (!choice.onlyFacts.empty()) return choice.onlyFacts;
    std::vector<Fact> facts;
    for (int t : choice.tables)
        for (int f = 0; f <= 12; ++f) facts.push_back({t, f});
    return facts;
}

std::optional<Fact> SetDraw::next(engine::Random& random, const std::vector<Fact>& facts,
                                  const std::vector<int>& tables) {
    std::vector<Fact> askable;
    for (const Fact& f : facts)
        if (holds(tables, f.first) && f.second >= 0 && f.second <= 12) askable.push_back(f);
    if (askable.empty()) return std::nullopt;
    // Checked against this call's facts and tables, since either may have changed since the
    // turn-around was kept.
    if (turnAround_ && holds(askable, *turnAround_)) {
        const Fact f = *turnAround_;
        // Cleared without keeping the fact's own turn-around, or 3 x 7 and 7 x 3 would alternate
        // for ever.
        turnAround_.reset();
        return f;
    }
    turnAround_.reset();
    // The upper end of range must be exclusive, as the result is used as an index.
    const Fact f = askable[std::size_t(random.range(0, int(askable.size())))];
    const Fact turned{f.second, f.first};
    // After 3 x 7, 7 x 3 is kept only if table 7 is lit too; a square has nothing to keep.
    if (turned != f && holds(askable, turned)) turnAround_ = turned;
    return f;
}

} // namespace game
