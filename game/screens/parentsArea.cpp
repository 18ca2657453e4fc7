#include "game/screens/parentsArea.h"

#include "engine/core/Translate.h"
#include "game/shared/ReportSaving.h"
#include "game/shared/StoredKeys.h"

namespace game {

void parentsArea::openCheck() {
    newSum();
    if (check) check->setActive(true);
}

void parentsArea::closeCheck() {
    if (check) check->setActive(false);
}

void parentsArea::newSum() {
    // Two two-digit numbers: a moment's thought for a grown-up, out of
    // reach of a child still learning the tables.
    first_ = engine().random().range(11, 90);
    second_ = engine().random().range(11, 90);
    typed_.clear();
    // TRANSLATORS: the sum a grown-up answers to reach the settings, e.g. "34 + 51 = ?".
    if (question) question->text = engine::trFormat("%s + %s = ?", std::to_string(first_), std::to_string(second_));
    if (entry) entry->text = typed_;
}

void parentsArea::digit(int d) {
    // No sum is above 180, so three digits are enough, and they keep the number well within what
    // std::stoi can convert.
    if (d < 0 || d > 9 || typed_.size() >= kMaxDigits) return;
    // No leading zero, so 95 can't be entered as 095.
    if (typed_.empty() && d == 0) return;
    typed_ += char('0' + d);
    if (entry) entry->text = typed_;
}

void parentsArea::erase() {
    if (!typed_.empty()) typed_.pop_back();
    if (entry) entry->text = typed_;
}

void parentsArea::submit() {
    if (!typed_.empty() && std::stoi(typed_) == answer()) {
        closeCheck();
        showAdvertsState();
        showPlaySettings();
        // A message from an earlier visit would read as this visit's.
        if (reportLine) reportLine->text = engine::tr("Saves the record as a spreadsheet and a picture.");
        if (settings) settings->setActive(true);
        return;
    }
    newSum();
}

void parentsArea::toggleAdverts() {
    engine::PrefsStore& prefs = engine().prefs();
    // Only 1 means off; a missing key or an odd value counts as on and turns to 1.
    prefs.setInt(StoredKeys::kAdsOff, prefs.getInt(StoredKeys::kAdsOff) == 1 ? 0 : 1);
    showAdvertsState();
}

namespace {

void toggle(engine::PrefsStore& prefs, const char* key) { prefs.setInt(key, prefs.getInt(key) == 1 ? 0 : 1); }

} // namespace

void parentsArea::toggleNoRepeats() {
    toggle(engine().prefs(), StoredKeys::kNoRepeats);
    showPlaySettings();
}

void parentsArea::toggleCalmPlay() {
    toggle(engine().prefs(), StoredKeys::kCalmPlay);
    showPlaySettings();
}

void parentsArea::nextGameLength() {
    engine::PrefsStore& prefs = engine().prefs();
    const std::int32_t now = prefs.getInt(StoredKeys::kGameLength);
    prefs.setInt(StoredKeys::kGameLength, now == 0 ? 10 : now == 10 ? 15 : now == 15 ? 20 : 0);
    showPlaySettings();
}

void parentsArea::saveReport() {
    const auto& saving = engine().state<ReportSaving>();
    const std::string said =
        saving.save ? saving.save() : engine::tr("Reports cannot be saved here.");
    if (reportLine) reportLine->text = said;
}

void parentsArea::closeSettings() {
    if (settings) settings->setActive(false);
}

void parentsArea::showAdvertsState() {
    const bool on = engine().prefs().getInt(StoredKeys::kAdsOff) != 1;
    if (advertsCaption) advertsCaption->text = on ? engine::tr("Adverts: on") : engine::tr("Adverts: off");
    if (advertsSwitch) advertsSwitch->sprite = on ? switchOn : switchOff;
}

void parentsArea::showPlaySettings() {
    const engine::PrefsStore& prefs = engine().prefs();
    const bool noRepeats = prefs.getInt(StoredKeys::kNoRepeats) == 1;
    const bool calm = prefs.getInt(StoredKeys::kCalmPlay) == 1;
    // TRANSLATORS: the setting that asks every fact once before any comes again, never one twice in a row.
    if (repeatsCaption) repeatsCaption->text = noRepeats ? engine::tr("No repeats: on") : engine::tr("No repeats: off");
    if (repeatsSwitch) repeatsSwitch->sprite = noRepeats ? switchOn : switchOff;
    // TRANSLATORS: a wrong answer lets no zombie loose and the right answer is shown.
    if (calmCaption) calmCaption->text = calm ? engine::tr("Calm play: on") : engine::tr("Calm play: off");
    if (calmSwitch) calmSwitch->sprite = calm ? switchOn : switchOff;
    const std::int32_t length = prefs.getInt(StoredKeys::kGameLength);
    if (lengthCaption) {
        // TRANSLATORS: how many right answers end a game; by default each game draws one of the three.
        // Any other value reads as the game reads it: drawn for each game.
        const bool chosen = length == 10 || length == 15 || length == 20;
        lengthCaption->text = chosen ? engine::trFormat("Game length: %s", std::to_string(length))
                                     : engine::tr("Game length: 10, 15 or 20");
    }
}

} // namespace game
