/*
 * Turns judged boxes into answer rows in two stages. questionShown saves the fact, the products,
 * the clock and the character's position; butted builds a row from that snapshot and holds it in
 * wrong_ or right_, leaving the store alone. addWrong and addRight later pass the held rows to
 * add, which stores them and, for a first try at a fact, also updates the tricky facts' schedule.
 */
#include "game/quiz/AnswerRecorder.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/actors/Player.h"
#include "game/quiz/Mastery.h"
#include "game/quiz/TrickyFacts.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

using namespace engine;

std::optional<ThinkingTime::Start> AnswerRecorder::characterStart(Engine& engine) {
    Player* player = engine.findComponent<Player>();
    if (!player) return std::nullopt;
    ThinkingTime::Start start;
    // The character stands on its feet: its origin is their middle.
    const Vec3 at = player->gameObject().position();
    start.x = at.x;
    start.feetY = at.y;
    if (const auto* body = player->gameObject().getComponent<Rigidbody>()) start.velocityY = body->velocity().y;
    start.grounded = player->isGrounded;
    return start;
}

void AnswerRecorder::questionShown(Engine& engine, int table, int factor, const std::array<int, 4>& products) {
    onShow_ = true;
    table_ = table;
    factor_ = factor;
    products_ = products;
    shownMicros_ = engine.timeMicros();
    start_ = characterStart(engine);
    tries_ = 0;
}

AnswerRow AnswerRecorder::rowFor(Engine& engine, int slot, float boxX, bool right) const {
    AnswerRow row;
    row.wallMs = engine.wallClock().nowMs();
    row.gameMs = engine.timeMicros() / 1000;
    row.table = table_;
    row.factor = factor_;
    // Every box shows the table times a factor; a table of 0 is never asked.
    row.picked = table_ != 0 ? products_[std::size_t(slot)] / table_ : 0;
    row.right = right;
    row.attempt = tries_;
    const std::int64_t rawMicros = std::max<std::int64_t>(0, engine.timeMicros() - shownMicros_);
    // Rounds to the nearest millisecond, so 1,499 µs gives 1 and 1,500 gives 2. The cap comes
    // before the narrowing, so a very long wait cannot overflow 32 bits.
    row.rawMs = std::int32_t(std::min<std::int64_t>((rawMicros + 500) / 1000, kLongestMs));
    // Only a first try says how long the fact took to recall; a later one
    // follows a zombie's chase and a second look at the boxes.
    if (tries_ == 1) {
        const ThinkingTime::Field field = ThinkingTime::gameField();
        // With no character to start from, only the jump is certain.
        const ThinkingTime::Start start = start_.value_or(ThinkingTime::Start{boxX, field.groundFeetY, 0, true});
        const float least = ThinkingTime::leastSeconds(start, boxX, field);
        const float think = ThinkingTime::thinkingSeconds(float(row.rawMs) / 1000.f, least);
        // Keeps the estimate between zero and the raw time, whatever the rounding gives.
        row.thinkMs = std::clamp(std::int32_t(std::lround(think * 1000.f)), 0, row.rawMs);
    }
    return row;
}

void AnswerRecorder::butted(Engine& engine, int slot, float boxX, bool right) {
    if (!onShow_ || slot < 0 || slot > 3) return;
    // Counted before rowFor, which copies tries_ into the row: the first butt is attempt 1.
    ++tries_;
    const AnswerRow row = rowFor(engine, slot, boxX, right);
    if (right) {
        right_ = row;
    } else {
        wrong_.push_back(row);
    }
}

void AnswerRecorder::add(PrefsStore& store, const AnswerRow& row) {
    store.addAnswer(row);
    if (row.attempt != 1 || !Mastery::isFact(row.table, row.factor)) return;
    // The exchange lets this through once per game. It must precede the getInt below: with 4 games
    // stored, the schedule is handed 5.
    if (!std::exchange(gameCounted_, true)) StoredKeys::increment(store, StoredKeys::kGamesPlayed);
    const AnswerRecord::Fact fact{row.table, row.factor};
    const auto& boxes = store.answers().boxes();
    const auto at = boxes.find(fact);
    const std::optional<FactBox> now = at == boxes.end() ? std::nullopt : std::optional<FactBox>(at->second);
    const std::optional<FactBox> next =
        TrickyFacts::afterFirstTry(now, row.right, store.getInt(StoredKeys::kGamesPlayed));
    // An empty result or an unchanged box writes nothing.
    if (next && next != now) store.setFactBox(fact, *next);
}

void AnswerRecorder::addWrong(PrefsStore& store) {
    for (const AnswerRow& row : wrong_) add(store, row);
    // Without this, wrongWaiting would stay true and the next frame would add the same rows again.
    wrong_.clear();
}

void AnswerRecorder::addRight(PrefsStore& store) {
    if (!right_) return;
    add(store, *right_);
    right_.reset();
}

} // namespace game
