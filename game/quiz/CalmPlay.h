#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/UIText.h"

#include <array>
#include <cstdint>

namespace game {

class GameManager;

// Calm play, for a child who freezes when something chases them; the
// parents switch it on (the stored "calmPlay" is 1), read once as the game
// starts. A wrong box lets no zombie loose: it only wobbles, and every count
// goes on as after a zombie. After a second wrong try at a question the
// right box glows until it is butted. A question that had a wrong try ends
// with its whole fact on show for a moment of game time, while no box
// judges anything, before the next question (or the results) comes.
// A rematch of the tricky facts shows the fact that way too, calm play or
// not (its wrong boxes let zombies loose as ever). Otherwise, with calm play
// off, it changes nothing.
class CalmPlay : public engine::Component {
public:
    static constexpr float kFactSeconds = 1.5f;
    static constexpr float kWobbleSeconds = 0.45f;
    static constexpr float kWobbleDegrees = 7.f;
    static constexpr float kWobblesPerSecond = 9.f;

    engine::Ref<GameManager> game;
    // Each answer box's glow, a child of the box drawn behind it.
    std::array<engine::Ref<engine::GameObject>, 4> glows;
    // The plate over the question boxes that shows the fact, and its text.
    engine::Ref<engine::GameObject> factPlate;
    engine::Ref<engine::UIText> factText;

    void onStart() override;
    void onFrame() override;

    // What the parents chose, in the store.
    static bool switchedOn(engine::Engine& engine);
    bool on() const { return on_; }
    // Whether the fact shows after a question that had a wrong try: in calm
    // play and in a rematch.
    static bool teachesFacts(engine::Engine& engine);
    bool showingFact() const { return showingFact_; }
    // The box in `slot` was judged wrong: in calm play it wobbles instead of
    // letting a zombie loose, and true is returned. A rematch only notes the try.
    bool wrongAnswer(int slot);
    // The right box was butted: true when the next question waits for the
    // fact, which calm play shows after a question that had a wrong try.
    bool holdNextQuestion();

private:
    // Timed on the game clock from the frames themselves rather than by
    // routines: a pause stops both, and a quiet field holds no routine of
    // calm play's that a plain game would not.
    void wobbleBoxes();
    void startFact();
    void endFactWhenDue();
    void glow(int slot);
    void blankAnswerBoxes();

    bool on_ = false;
    bool teaches_ = false;
    int wrongTries_ = 0;
    // Seconds each box has wobbled, or below 0 while it is still.
    std::array<float, 4> wobbled_{-1, -1, -1, -1};
    bool showingFact_ = false;
    std::int64_t factEndsMicros_ = 0;
    bool waitingForQuestion_ = false;
};

} // namespace game
