#pragma once

#include "engine/prefs/AnswerRecord.h"
#include "game/quiz/ThinkingTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Engine;
class PrefsStore;
} // namespace engine

namespace game {

// The game controller's note-taker for the answer record: what each question
// showed and when, and one row for every box the game judges. A row is made
// when the box is butted, inside the physics step, and only kept there; the
// controller adds it to the store in its next frame, a wrong one in a
// transaction of its own and a right one with its counts.
class AnswerRecorder {
public:
    // Longer is a window left open on a question, not an answer: the time is
    // kept as this much, and a row with more was never written by the game.
    static constexpr std::int32_t kLongestMs = 24 * 60 * 60 * 1000;

    // A question is on show from this frame on: its fact, the product in each
    // slot, and where the character was. The tries start again at 1.
    void questionShown(engine::Engine& engine, int table, int factor, const std::array<int, 4>& products);
    // A game starts: every row the record gets from now on is this game's.
    void gameStarted(const engine::AnswerRecord& record) {
        firstRowOfGame_ = record.rows().empty() ? 1 : record.rows().back().id + 1;
        gameCounted_ = false;
    }
    // The id of the game's first row: the record gives every new row a
    // higher id than any it holds.
    std::int64_t firstRowOfGame() const { return firstRowOfGame_; }

    // No question is on show: a butt now is not judged, and records nothing.
    void noQuestion() { onShow_ = false; }

    // The box in `slot`, whose middle is at boxX, was judged right or wrong.
    void butted(engine::Engine& engine, int slot, float boxX, bool right);

    bool wrongWaiting() const { return !wrong_.empty(); }
    // The wrong butts' rows, in their order; the caller holds the transaction.
    // A first try also moves its fact in the tricky facts' schedule, in the
    // same transaction, and the game's first one counts the game there.
    void addWrong(engine::PrefsStore& store);
    // The right answer's row, if one waits; inside the caller's transaction.
    void addRight(engine::PrefsStore& store);

    // Where the game screen's character is now; nothing when it has none.
    static std::optional<ThinkingTime::Start> characterStart(engine::Engine& engine);

private:
    void add(engine::PrefsStore& store, const engine::AnswerRow& row);
    engine::AnswerRow rowFor(engine::Engine& engine, int slot, float boxX, bool right) const;

    bool onShow_ = false;
    int table_ = 0;
    int factor_ = 0;
    std::array<int, 4> products_{};
    std::int64_t shownMicros_ = 0;
    std::optional<ThinkingTime::Start> start_;
    int tries_ = 0;
    std::vector<engine::AnswerRow> wrong_;
    std::optional<engine::AnswerRow> right_;
    std::int64_t firstRowOfGame_ = 1;
    bool gameCounted_ = false;
};

} // namespace game
