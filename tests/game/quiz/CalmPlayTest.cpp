// Calm play on the real game screen: wrong boxes wobble instead of letting a
// zombie loose, the right box glows after two wrong tries, and a question
// that had a wrong try ends with its whole fact on show for a moment of game
// time. With the switch off the game is the plain one.
#include "QuizTestSupport.h"

#include "engine/render/UIText.h"
#include "game/quiz/CalmPlay.h"
#include "game/shared/ScreenNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

using namespace testsupport;
using game::GameState;
using game::StoredKeys;

namespace {

constexpr int kFactFrames = 90; // 1.5 s at 60 frames a second

int countNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : e.objectsInOrder()) n += o->name() == name && !o->isPendingDestroy();
    return n;
}

// The game screen with calm play switched on (or stored as `calm`), its
// character out of the field so no zombie a plain game lets loose reaches it.
struct CalmGame : GameScreen {
    explicit CalmGame(int calm = 1, std::vector<int> tables = {8})
        : GameScreen(std::move(tables), 1, {{StoredKeys::kCalmPlay, calm}}) {
        engine.findWithTag("Player")->setActive(false);
    }
    engine::GameObject* glow(int slot) { return box(slot).findChild("Glow"); }
    bool glowing(int slot) {
        engine::GameObject* g = glow(slot);
        return g && g->activeInHierarchy();
    }
    int glowingBoxes() {
        int n = 0;
        for (int s = 0; s < 4; ++s) n += glowing(s);
        return n;
    }
    engine::GameObject* plate() {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == "CalmFact") return o;
        return nullptr;
    }
    bool factShown() { return plate() && plate()->activeInHierarchy(); }
    std::string factText() { return plate()->findChild("CalmFactText")->getComponent<engine::UIText>()->text; }
    float angle(int slot) { return box(slot).localEulerAngles().z; }
    int wrongSlot(int k = 1) { return (state().correctBoxPos + k) % 4; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    // Frames until the question on show is counted, at most `limit`.
    int framesUntilCounted(int limit = 300) {
        const std::int32_t before = game->numOfQuestionsCorrect;
        for (int f = 1; f <= limit; ++f) {
            engine.runFrame();
            if (game->numOfQuestionsCorrect != before) return f;
        }
        return -1;
    }
};

// Everything a game keeps of its answers, but the calm switch itself and
// the times of the rows.
struct Kept {
    std::map<std::string, std::int32_t> stored;
    std::vector<std::tuple<int, int, int, bool, int>> rows;
    std::array<int, 12> correct{}, asked{};
    std::int32_t counted = 0;
    std::string level, correctLabel;
    float bar = 0, barMax = 0;
    bool operator==(const Kept&) const = default;
};

Kept keptBy(CalmGame& g) {
    Kept k;
    for (const std::string& key : g.prefs.keys())
        if (key != StoredKeys::kCalmPlay) k.stored[key] = g.prefs.getInt(key);
    for (const engine::AnswerRow& r : g.prefs.answers().rows())
        k.rows.emplace_back(r.table, r.factor, r.picked, r.right, r.attempt);
    k.correct = g.game->correctCounter;
    k.asked = g.game->questionCounter;
    k.counted = g.game->numOfQuestionsCorrect;
    k.level = g.game->currentLevel->text;
    k.correctLabel = g.game->correctCounterText->text;
    k.bar = g.game->theSilder->value();
    k.barMax = g.game->theSilder->maxValue();
    return k;
}

// Two wrong boxes and the right one at the first question, then a right one
// at the first try; each counted.
struct Seen {
    int zombies = 0;
    int bangs = 0;
    bool raised = false;
};

Kept playTwoQuestions(CalmGame& g, Seen& seen) {
    g.butt(g.wrongSlot(1));
    seen.raised = g.state().zombieSpawned;
    seen.zombies = countNamed(g.engine, "zombie");
    seen.bangs = countNamed(g.engine, "explosion");
    g.settle();
    g.butt(g.wrongSlot(2));
    seen.zombies = std::max(seen.zombies, countNamed(g.engine, "zombie"));
    g.settle();
    g.buttRight();
    EXPECT_GT(g.framesUntilCounted(), 0);
    // Calm play's fact shows before the next question.
    for (int f = 0; f < 400 && g.state().correctBoxPos == GameState::kNoQuestion; ++f) g.engine.runFrame();
    g.settle();
    g.buttRight();
    EXPECT_GT(g.framesUntilCounted(), 0);
    return keptBy(g);
}

} // namespace

// Only the one table, so the boxes' second question on each side is of the
// same table even though a plain game's zombies draw their speed meanwhile.
TEST(CalmPlay, AWrongBoxLetsNoZombieLooseAndCountsAsOneThatDid) {
    CalmGame plain(0), calm(1);
    Seen ps, cs;
    Kept p = playTwoQuestions(plain, ps);
    Kept c = playTwoQuestions(calm, cs);
    EXPECT_EQ(ps.zombies, 2);
    EXPECT_EQ(cs.zombies, 0);
    EXPECT_EQ(ps.bangs, 1);
    EXPECT_EQ(cs.bangs, 0) << "calm play lets off no bang at a wrong box";
    EXPECT_TRUE(ps.raised);
    EXPECT_TRUE(cs.raised) << "zombieSpawned is raised as after a zombie";
    // The second question's factor is drawn after the plain game's zombies
    // drew their speeds, so it may differ: compare it without its factors.
    ASSERT_EQ(c.rows.size(), 4u);
    ASSERT_EQ(p.rows.size(), 4u);
    std::get<1>(c.rows[3]) = std::get<1>(p.rows[3]);
    std::get<2>(c.rows[3]) = std::get<2>(p.rows[3]);
    EXPECT_EQ(c.stored, p.stored);
    EXPECT_EQ(c.rows, p.rows);
    EXPECT_TRUE(c == p) << "counters, labels and the level bar as after a zombie";
    EXPECT_EQ(c.stored[StoredKeys::corr(8)], 1) << "only the second question was right at the first try";
    EXPECT_EQ(c.stored[StoredKeys::totQues(8)], 2);
    EXPECT_EQ(c.stored[StoredKeys::kCoins], 20) << "no zombie took any coins";
}

TEST(CalmPlay, TheWrongBoxWobblesOnTheGameClockAndComesToRest) {
    CalmGame g;
    const int wrong = g.wrongSlot();
    g.butt(wrong);
    float widest = 0;
    for (int f = 0; f < 12; ++f) {
        g.engine.runFrame();
        widest = std::max(widest, std::abs(g.angle(wrong)));
        for (int s = 0; s < 4; ++s) {
            if (s != wrong) {
                EXPECT_EQ(g.angle(s), 0.f) << "only the butted box";
            }
        }
    }
    EXPECT_GT(widest, 3.f) << "a shake a child sees";
    // A pause holds the box where it is.
    g.frames(3);
    const float held = g.angle(wrong);
    ASSERT_NE(held, 0.f);
    g.engine.setPaused(true);
    g.frames(120);
    EXPECT_EQ(g.angle(wrong), held);
    g.engine.setPaused(false);
    // It goes on from where it stopped: 15 of its 27 frames were shaken.
    int shaking = 0;
    for (int f = 0; f < 15; ++f) {
        g.engine.runFrame();
        shaking += g.angle(wrong) != 0.f;
    }
    EXPECT_GE(shaking, 10) << "the paused time did not count";
    // It died away within half a second of game time and the box stands straight.
    EXPECT_EQ(g.angle(wrong), 0.f);
    EXPECT_EQ(g.box(wrong).eulerAngles().z, 0.f);
}

TEST(CalmPlay, TheRightBoxGlowsFromTheSecondWrongTryUntilItIsButted) {
    CalmGame g;
    const int right = g.state().correctBoxPos;
    ASSERT_NE(g.glow(right), nullptr);
    EXPECT_EQ(g.glowingBoxes(), 0);
    g.butt(g.wrongSlot(1));
    g.settle();
    EXPECT_EQ(g.glowingBoxes(), 0) << "one wrong try is not yet a hint";
    g.butt(g.wrongSlot(2));
    g.engine.runFrame();
    EXPECT_TRUE(g.glowing(right));
    EXPECT_EQ(g.glowingBoxes(), 1);
    // Drawn behind its box, and still on while the child thinks.
    const auto* picture = g.glow(right)->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->sprite->source.empty());
    EXPECT_LT(picture->sortingOrder, g.box(right).getComponent<engine::SpriteRenderer>()->sortingOrder);
    g.frames(300);
    EXPECT_TRUE(g.glowing(right));
    g.buttRight();
    EXPECT_EQ(g.glowingBoxes(), 0) << "the question is over";
    ASSERT_GT(g.framesUntilCounted(), 0);
    // The tries start again with the next question: one wrong is no hint.
    g.settle();
    g.butt(g.wrongSlot(1));
    g.settle();
    EXPECT_EQ(g.glowingBoxes(), 0);
}

TEST(CalmPlay, AFoundFactShowsForOneAndAHalfSecondsOfGameTimeJudgingNothing) {
    CalmGame g;
    g.butt(g.wrongSlot());
    g.settle();
    const auto question = g.game->question;
    const std::int32_t corrCount = g.prefs.getInt(StoredKeys::kCorrCount);
    const std::size_t rows = g.prefs.answers().rows().size();
    g.buttRight();
    EXPECT_FALSE(g.state().newQuestion) << "the next question waits for the fact";
    EXPECT_EQ(g.state().correctBoxPos, GameState::kNoQuestion);
    g.engine.runFrame();
    ASSERT_TRUE(g.factShown());
    // Counted in the controller's next frame, as a plain game counts it.
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kCorrCount), corrCount + 1);
    EXPECT_EQ(g.prefs.answers().rows().size(), rows + 1) << "only the right answer's row";
    EXPECT_EQ(g.factText(), "8 × " + std::to_string(question[1]) + " = " + std::to_string(8 * question[1]));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(g.places(s), (std::vector<std::string>(3, "blankBox"))) << "box " << s;
    int unpaused = 1;
    g.frames(20);
    unpaused += 20;
    // A pause stops the fact's clock; wall time has nothing to do with it.
    g.engine.setPaused(true);
    g.frames(200);
    EXPECT_TRUE(g.factShown());
    g.engine.setPaused(false);
    // Every box butted meanwhile is judged neither right nor wrong.
    const int coins = countNamed(g.engine, "goldCoin");
    const bool raised = g.state().zombieSpawned;
    g.state().zombieSpawned = false;
    for (int s = 0; s < 4; ++s) g.butt(s);
    EXPECT_FALSE(g.state().newQuestion);
    EXPECT_FALSE(g.state().zombieSpawned) << "the butts during the fact are no wrong answers";
    EXPECT_EQ(countNamed(g.engine, "goldCoin"), coins);
    g.state().zombieSpawned = raised;
    int shownFor = unpaused;
    while (g.factShown() && shownFor < 400) {
        EXPECT_EQ(g.game->question, question);
        EXPECT_EQ(g.prefs.getInt(StoredKeys::kCorrCount), corrCount + 1) << "counted once";
        g.engine.runFrame();
        ++shownFor;
    }
    EXPECT_GE(shownFor, kFactFrames);
    EXPECT_LE(shownFor, kFactFrames + 2);
    // The fact goes in the frame the next question comes, and the answer is
    // not counted a second time.
    EXPECT_EQ(g.prefs.getInt(StoredKeys::kCorrCount), corrCount + 1);
    EXPECT_EQ(g.prefs.answers().rows().size(), rows + 1) << "only the right answer's row";
    EXPECT_GE(g.state().correctBoxPos, 0);
    EXPECT_NE(g.shown(g.state().correctBoxPos), 0);
}

TEST(CalmPlay, TheLastAnswersFactShowsBeforeTheResults) {
    CalmGame g;
    g.game->numOfQuestionsAsked = 1;
    g.butt(g.wrongSlot());
    g.settle();
    g.buttRight();
    g.frames(kFactFrames - 2);
    EXPECT_TRUE(g.factShown());
    EXPECT_FALSE(g.game->gameOverScreen->activeInHierarchy()) << "the game end waits for the fact";
    g.frames(4);
    EXPECT_FALSE(g.factShown());
    EXPECT_TRUE(g.game->gameOverScreen->activeInHierarchy());
    EXPECT_EQ(g.game->questionCounter[7], 1);
    EXPECT_EQ(g.game->correctCounter[7], 0);
}

// A child who leaves the game while the fact shows keeps that answer.
TEST(CalmPlay, LeavingWhileTheFactShowsKeepsTheAnswer) {
    CalmGame g;
    g.butt(g.wrongSlot());
    g.settle();
    const std::int32_t asked = g.prefs.getInt(StoredKeys::totQues(8));
    const std::size_t rows = g.prefs.answers().rows().size();
    g.buttRight();
    g.frames(10);
    ASSERT_TRUE(g.factShown());
    g.engine.loadScreen(*g.engine.screenPosition(game::kTitleScreen));
    g.frames(2);
    EXPECT_EQ(g.prefs.getInt(StoredKeys::totQues(8)), asked + 1);
    EXPECT_EQ(g.prefs.answers().rows().size(), rows + 1);
}

TEST(CalmPlay, ARightAnswerAtTheFirstTryGoesOnAtOnce) {
    CalmGame g;
    const std::int32_t before = g.game->numOfQuestionsCorrect;
    g.buttRight();
    EXPECT_TRUE(g.state().newQuestion);
    g.engine.runFrame();
    EXPECT_EQ(g.game->numOfQuestionsCorrect, before + 1);
    EXPECT_FALSE(g.factShown());
}

// Only a stored 1 is calm play; with anything else a wrong box lets its
// zombie loose, nothing wobbles or glows, and the next question comes at once.
TEST(CalmPlay, OffIsThePlainGame) {
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        CalmGame g(stored);
        const int wrong = g.wrongSlot();
        g.butt(wrong);
        EXPECT_EQ(countNamed(g.engine, "zombie"), 1);
        g.frames(5);
        EXPECT_EQ(g.angle(wrong), 0.f);
        g.settle();
        g.butt(g.wrongSlot(2));
        g.engine.runFrame();
        EXPECT_EQ(countNamed(g.engine, "Glow"), 0) << "no glows are even made";
        EXPECT_EQ(g.plate(), nullptr);
        g.buttRight();
        EXPECT_TRUE(g.state().newQuestion);
        EXPECT_EQ(g.framesUntilCounted(), 1);
    }
}
