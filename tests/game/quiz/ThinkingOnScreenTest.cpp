// Thinking time as the game screen records it for a child who plays with
// the buttons: the running and jumping are taken off, a pause adds nothing.
#include "../actors/ScreenControls.h"
#include "QuizTestSupport.h"

#include "game/layouts/PlayField.h"
#include "game/quiz/ThinkingTime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using testsupport::characterOf;
using testsupport::fingerDown;
using testsupport::fingerUp;
using testsupport::GameScreen;

namespace {

constexpr int kSlot = 2;

struct Play {
    const char* name;
    float standBeyondReach; // how far past the reach of box kSlot the character stands, on its left; 0: under it
    int waitFrames;         // before the first move, at 60 frames a second
    int pausedFrames;       // paused before the first move
    int thinkMs;            // what should be recorded
};
void PrintTo(const Play& p, std::ostream* os) { *os << p.name; }

// Draws questions until box kSlot holds the right answer: the last frame
// drew it, with the character standing where it was put.
void rightAnswerInTheBox(GameScreen& s, float x) {
    testsupport::standAt(s, x);
    s.game->numOfQuestionsAsked = 100; // no results panel in the way
    for (int i = 0; i < 20 && s.state().correctBoxPos != kSlot; ++i) {
        s.state().newQuestion = true;
        s.engine.runFrame();
    }
    ASSERT_EQ(s.state().correctBoxPos, kSlot);
    ASSERT_TRUE(s.prefs.answers().empty());
}

class ThinkingOnScreen : public testing::TestWithParam<Play> {};

TEST_P(ThinkingOnScreen, TakesOffTheWayToTheBox) {
    const Play& p = GetParam();
    GameScreen s({6});
    const game::ThinkingTime::Field field = game::ThinkingTime::gameField();
    const float boxX = game::kAnswerBoxX[kSlot];
    rightAnswerInTheBox(s, p.standBeyondReach > 0 ? boxX - field.reach - p.standBeyondReach : boxX);
    if (HasFatalFailure()) return;
    const double shown = s.engine.time();

    for (int i = 0; i < p.waitFrames; ++i) s.engine.runFrame();
    s.engine.setPaused(true);
    for (int i = 0; i < p.pausedFrames; ++i) s.engine.runFrame();
    s.engine.setPaused(false);
    const double moved = s.engine.time();
    engine::GameObject& character = characterOf(s.engine);
    if (p.standBeyondReach > 0) {
        // Walks until the box is within reach, and jumps there.
        fingerDown(s.engine, "MoveRight", 1);
        while (boxX - character.position().x > field.reach && s.engine.time() < moved + 5) s.engine.runFrame();
        fingerUp(s.engine, "MoveRight", 1);
    }
    fingerDown(s.engine, "JumpButton");
    for (int i = 0; i < 120 && s.prefs.answers().empty(); ++i) s.engine.runFrame();
    fingerUp(s.engine, "JumpButton");

    ASSERT_EQ(s.prefs.answers().rows().size(), 1u);
    const engine::AnswerRow& row = s.prefs.answers().rows()[0];
    EXPECT_TRUE(row.right);
    EXPECT_EQ(row.attempt, 1);
    // The game time from the first frame to the butt, whose frame added the row.
    EXPECT_NEAR(row.rawMs, (s.engine.time() - shown) * 1000, 1);
    // Besides the frame the press waits for, a butt comes up to a 50 Hz
    // step after its moment and Box2D's steps climb 0.16 s where the
    // parabola takes 0.147: three frames at most.
    EXPECT_GE(row.thinkMs, p.thinkMs);
    EXPECT_LE(row.thinkMs, p.thinkMs + 50);
}

INSTANTIATE_TEST_SUITE_P(Plays, ThinkingOnScreen,
                         testing::Values(Play{"StandingUnderTheBoxJumpsAtOnce", 0, 0, 0, 0},
                                         Play{"StandingUnderTheBoxWaitsTwoSeconds", 0, 120, 0, 2000},
                                         Play{"APauseAddsNothing", 0, 0, 600, 0},
                                         Play{"AWaitAndAPause", 0, 60, 300, 1000},
                                         Play{"WalksTwoUnitsAndJumpsAtOnce", 2, 0, 0, 0},
                                         Play{"WalksAfterThinkingASecond", 2, 60, 120, 1000}),
                         [](const testing::TestParamInfo<Play>& i) { return std::string(i.param.name); });

} // namespace
