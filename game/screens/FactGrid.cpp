#include "game/screens/FactGrid.h"

#include "engine/core/Translate.h"
#include "engine/prefs/PrefsStore.h"
#include "game/shared/AudioManager.h"

#include <algorithm>

namespace game {

const FactGrid::Look& FactGrid::lookOf(FactLevel level) {
    for (const Look& look : kLooks)
        if (look.level == level) return look;
    return kLooks[0];
}

void FactGrid::refresh() {
    const engine::AnswerRecord& record = engine().prefs().answers();
    const std::int64_t nowMs = engine().wallClock().nowMs();
    summaries_ = Mastery::summarise(record, nowMs);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Look& look = lookOf(summaries_[i].level);
        if (cells[i].face) cells[i].face->color = look.face;
        if (cells[i].mark) cells[i].mark->text = look.mark;
    }
    picked_ = -1;
    if (line) line->text = hint();
    show(recentPanel(MixUps::mostFrequent(record, nowMs)));
}

void FactGrid::pick(int index) {
    if (index < 0 || index >= Mastery::kFacts) return;
    picked_ = index;
    const FactSummary& fact = summaries_[std::size_t(index)];
    if (line) line->text = lineFor(fact);
    show(factPanel(fact.table, fact.factor, MixUps::ofFact(engine().prefs().answers(), fact.table, fact.factor)));
}

void FactGrid::show(const Panel& panel) {
    if (!panelHeading) return;
    panelHeading->text = panel.heading;
    // The mix-ups are in the heading's ink.
    const engine::Color ink = panelHeading->color;
    for (std::size_t i = 0; i < panelLines.size(); ++i) {
        if (!panelLines[i]) continue;
        const PanelLine shown = i < panel.lines.size() ? panel.lines[i] : PanelLine{};
        panelLines[i]->text = shown.text;
        panelLines[i]->bold = shown.kindName;
        panelLines[i]->color = shown.kindName ? kKindColour : ink;
    }
}

void FactGrid::press(int index) {
    AudioManager::playEffect(engine(), "button");
    pick(index);
}

std::string FactGrid::hint() {
    // TRANSLATORS: on the page of facts, before a square is pressed.
    return engine::tr("Press a square to see how that fact is going.");
}

std::string FactGrid::seconds(std::int32_t ms) {
    const std::int32_t tenths = (std::max(ms, 0) + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string FactGrid::lineFor(const FactSummary& fact) {
    const std::string table = std::to_string(fact.table), factor = std::to_string(fact.factor);
    // TRANSLATORS: a fact of the times tables that has never been asked, "7 × 8".
    if (fact.questions == 0) return engine::trFormat("%s × %s: not asked yet", table, factor);
    // TRANSLATORS: the parts of a fact's line, joined by ", " after "7 × 8: ";
    // "right first time" counts the questions answered right at the first try,
    // and the times are the thinking before the answer, in seconds.
    std::string parts = fact.questions == 1 ? engine::tr("1 question")
                                            : engine::trFormat("%s questions", std::to_string(fact.questions));
    const std::string comma = engine::tr(", ");
    parts += comma + engine::trFormat("%s right first time", std::to_string(fact.rightFirst));
    if (fact.bestThinkMs >= 0) parts += comma + engine::trFormat("best %s s", seconds(fact.bestThinkMs));
    if (fact.typicalThinkMs >= 0) parts += comma + engine::trFormat("typical %s s", seconds(fact.typicalThinkMs));
    // TRANSLATORS: a fact and its record: "7 × 8: 5 questions, 3 right first time, ...".
    return engine::trFormat("%s × %s: %s", table, factor, parts);
}

namespace {

std::string kindHeading(MixUpKind kind) {
    // TRANSLATORS: over the mix-ups one step off, 7 × 7 or 7 × 9 picked for 7 × 8.
    if (kind == MixUpKind::NeighbourStep) return engine::tr("One step off");
    // TRANSLATORS: over the mix-ups farther off, 7 × 3 picked for 7 × 8.
    return engine::tr("Farther off");
}

// The first `shown` mix-ups under their kinds' names, the kind of the first
// on top, and a line for those left out.
std::vector<FactGrid::PanelLine> grouped(const std::vector<MixUp>& mixUps, std::size_t shown,
                                         std::string (*entry)(const MixUp&)) {
    std::vector<FactGrid::PanelLine> out;
    const MixUpKind first = mixUps.front().kind;
    const MixUpKind second = first == MixUpKind::NeighbourStep ? MixUpKind::FartherStep : MixUpKind::NeighbourStep;
    for (MixUpKind kind : {first, second}) {
        bool named = false;
        for (std::size_t i = 0; i < shown; ++i) {
            if (mixUps[i].kind != kind) continue;
            if (!named) out.push_back({kindHeading(kind), true});
            named = true;
            out.push_back({entry(mixUps[i]), false});
        }
    }
    // TRANSLATORS: under a list of mix-ups, those it had no room for: "and 2 more".
    if (shown < mixUps.size()) out.push_back({engine::trFormat("and %s more", std::to_string(mixUps.size() - shown))});
    return out;
}

std::vector<FactGrid::PanelLine> linesOf(const std::vector<MixUp>& mixUps, std::string (*entry)(const MixUp&)) {
    // TRANSLATORS: on the page of facts, where its mix-ups would be listed.
    if (mixUps.empty()) return {{engine::tr("No mix-ups yet."), false}};
    auto linesFor = [&mixUps](std::size_t shown) {
        bool near = false, far = false;
        for (std::size_t i = 0; i < shown; ++i) (mixUps[i].kind == MixUpKind::NeighbourStep ? near : far) = true;
        return shown + std::size_t(near) + std::size_t(far) + (shown < mixUps.size() ? 1 : 0);
    };
    std::size_t shown = std::min(mixUps.size(), MixUps::kMostFrequent);
    while (shown > 1 && linesFor(shown) > FactGrid::kPanelLines) --shown;
    return grouped(mixUps, shown, entry);
}

std::string product(const MixUp& m) { return std::to_string(std::int64_t(m.table) * m.picked); }

std::string recentEntry(const MixUp& m) {
    // TRANSLATORS: a mix-up: the product picked, the fact it was picked for, how often: "49 for 7 × 8, 3 times".
    return engine::trFormat("%s for %s × %s, %s", product(m), std::to_string(m.table), std::to_string(m.factor),
                            MixUps::timesText(m.count));
}

std::string factEntry(const MixUp& m) {
    // TRANSLATORS: a mix-up of one fact: the fact picked instead, its product, how often: "7 × 7 = 49, 3 times".
    return engine::trFormat("%s × %s = %s, %s", std::to_string(m.table), std::to_string(m.picked), product(m),
                            MixUps::timesText(m.count));
}

} // namespace

FactGrid::Panel FactGrid::recentPanel(const std::vector<MixUp>& mostFrequent) {
    // TRANSLATORS: heads the most frequent mix-ups of the last 30 days on the page of facts.
    return {engine::tr("Mix-ups, last 30 days"), linesOf(mostFrequent, recentEntry)};
}

FactGrid::Panel FactGrid::factPanel(std::int32_t table, std::int32_t factor, const std::vector<MixUp>& mixUps) {
    // TRANSLATORS: heads the mix-ups of one fact, "Mix-ups of 7 × 8".
    return {engine::trFormat("Mix-ups of %s × %s", std::to_string(table), std::to_string(factor)),
            linesOf(mixUps, factEntry)};
}

} // namespace game
