#include "game/quiz/MixUps.h"

#include "engine/core/Translate.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace game {

namespace {

bool isMixUp(const engine::AnswerRow& row) { return !row.right && row.picked != row.factor; }

using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>; // table, factor, picked

void note(std::map<Key, MixUp>& groups, const engine::AnswerRow& row) {
    MixUp& m = groups[{row.table, row.factor, row.picked}];
    if (m.count == 0) m = {row.table, row.factor, row.picked, 0, MixUps::kindOf(row.factor, row.picked), row.wallMs};
    ++m.count;
    m.lastWallMs = std::max(m.lastWallMs, row.wallMs);
}

// Most frequent first; of two as frequent, the one met last is the one the
// child is likelier to meet again.
bool before(const MixUp& a, const MixUp& b) {
    if (a.count != b.count) return a.count > b.count;
    if (a.lastWallMs != b.lastWallMs) return a.lastWallMs > b.lastWallMs;
    return std::tie(a.picked, a.table, a.factor) < std::tie(b.picked, b.table, b.factor);
}

std::vector<MixUp> sorted(const std::map<Key, MixUp>& groups, std::size_t count) {
    std::vector<MixUp> out;
    out.reserve(groups.size());
    for (const auto& [key, m] : groups) out.push_back(m);
    std::sort(out.begin(), out.end(), before);
    if (out.size() > count) out.resize(count);
    return out;
}

} // namespace

MixUpKind MixUps::kindOf(std::int32_t factor, std::int32_t picked) {
    const std::int64_t apart = std::int64_t(picked) - factor;
    return apart == 1 || apart == -1 ? MixUpKind::NeighbourStep : MixUpKind::FartherStep;
}

std::vector<MixUp> MixUps::ofFact(const engine::AnswerRecord& record, std::int32_t table, std::int32_t factor) {
    std::map<Key, MixUp> groups;
    for (const engine::AnswerRow& row : record.rows())
        if (row.table == table && row.factor == factor && isMixUp(row)) note(groups, row);
    return sorted(groups, groups.size());
}

std::vector<MixUp> MixUps::mostFrequent(const engine::AnswerRecord& record, std::int64_t nowMs, std::int64_t withinMs,
                                        std::size_t count) {
    std::map<Key, MixUp> groups;
    for (const engine::AnswerRow& row : record.rows())
        if (isMixUp(row) && row.wallMs <= nowMs && nowMs - row.wallMs <= withinMs) note(groups, row);
    return sorted(groups, count);
}

std::string MixUps::timesText(std::int32_t count) {
    // TRANSLATORS: how often a fact was taken for another: "once", "twice", "3 times".
    if (count == 1) return engine::tr("once");
    if (count == 2) return engine::tr("twice");
    return engine::trFormat("%s times", std::to_string(count));
}

std::string MixUps::kindText(MixUpKind kind) {
    // TRANSLATORS: a mix-up of the times tables: 7 × 7 or 7 × 9 picked for 7 × 8.
    if (kind == MixUpKind::NeighbourStep) return engine::tr("one step off");
    // TRANSLATORS: a mix-up of the times tables: 7 × 3 picked for 7 × 8.
    return engine::tr("farther off");
}

std::string MixUps::describe(std::int32_t table, std::int32_t factor, const std::vector<MixUp>& mixUps) {
    if (mixUps.empty()) return {};
    const std::string t = std::to_string(table);
    std::string list;
    for (const MixUp& m : mixUps) {
        // TRANSLATORS: the list's items are joined by ", ".
        if (!list.empty()) list += engine::tr(", ");
        // TRANSLATORS: one mix-up: the fact picked, its product and how often, "7 × 7 = 49 (3 times)".
        list += engine::trFormat("%s × %s = %s (%s)", t, std::to_string(m.picked),
                                 std::to_string(std::int64_t(table) * m.picked), timesText(m.count));
    }
    // TRANSLATORS: a fact and the facts picked instead of it: "7 × 8: picked 7 × 7 = 49 (3 times), ...".
    return engine::trFormat("%s × %s: picked %s", t, std::to_string(factor), list);
}

} // namespace game
