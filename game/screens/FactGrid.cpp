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
    summaries_ = Mastery::summarise(engine().prefs().answers(), engine().wallClock().nowMs());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Look& look = lookOf(summaries_[i].level);
        if (cells[i].face) cells[i].face->color = look.face;
        if (cells[i].mark) cells[i].mark->text = look.mark;
    }
    picked_ = -1;
    if (line) line->text = hint();
}

void FactGrid::pick(int index) {
    if (index < 0 || index >= Mastery::kFacts) return;
    picked_ = index;
    if (line) line->text = lineFor(summaries_[std::size_t(index)]);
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

} // namespace game
