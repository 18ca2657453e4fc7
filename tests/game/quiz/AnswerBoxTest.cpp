/*
 * Butts answer boxes on a running game screen and checks what each hit causes: flags in the shared
 * state, objects spawned by name, sounds played and the box's own movement. Slots are chosen
 * relative to correctBoxPos, so the tests hold wherever the right answer has landed. Spawning and
 * judging show at once, while counting an answer and removing an explosion need later frames, so
 * the tests step runFrame by hand and the number of steps is part of what they check.
 */
#include "QuizTestSupport.h"

#include "engine/core/Clock.h"
#include "game/screens/resultsManager.h"
#include "game/shared/AudioManager.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each comparison adds 0 or 1. An object marked for destruction can still be in the list, so it is
// left out; otherwise an explosion would count after it had ended.
int countNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : e.objectsInOrder()) n += o->name() == name && !o->isPendingDestroy();
    return n;
}

// The game screen with a sound player holding a "box" sound.
struct WithSound : GameScreen {
    // Neither pointer owns anything: the engine holds the backend and the player, so both are good
    // only while the screen's engine lives.
    engine::NullAudio* audio;
    game::AudioManager* player;
    explicit WithSound(std::vector<int> tables) : GameScreen(std::move(tables)) {
        auto backend = std::make_unique<engine::NullAudio>();
        // Taken before the move below, which leaves the unique_ptr empty.
        audio = backend.get();
        engine.setAudioBackend(std::move(backend));
        engine.beginBuild(); // so the list is in place when the player is created
        auto& p = engine.createObject("AudioManager").addComponent<game::AudioManager>();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->samples.assign(100, 0.5f);
        // boxSounds reads this entry as sounds[0], so the "box" sound has to stay first in the
        // list.
        p.sounds = {game::Sound{"box", clip}};
        engine.endBuild();
        player = &p;
        prefs.setInt("effect", 1);
        for (int slot = 0; slot < 4; ++slot) answerBox(slot).audioPlay = player;
    }
    int boxSounds() const { return audio->plays(*player->sounds[0].source); }
};

} // namespace

// Names count from 1 and slots from 0, so "AnswerBox_4" is slot 3. A number past the four boxes,
// or a prefix in another case, gives -1.
TEST(AnswerBox, SlotsComeFromTheNames) {
    EXPECT_EQ(game::AnswerBox::slotOf("AnswerBox_1"), 0);
    EXPECT_EQ(game::AnswerBox::slotOf("AnswerBox_4"), 3);
    EXPECT_EQ(game::AnswerBox::slotOf("AnswerBox_5"), -1);
    EXPECT_EQ(game::AnswerBox::slotOf("answerbox_1"), -1);
}

TEST(AnswerBox, TheRightBoxSpawnsAnExplosionAndACoinAndAsksForTheNextQuestion) {
    GameScreen s({8});
    const int right = s.state().correctBoxPos;
    // Cleared first, so that finding it true afterwards can only be the butt's doing.
    s.state().newQuestion = false;
    s.butt(right);
    EXPECT_TRUE(s.state().newQuestion);
    EXPECT_EQ(countNamed(s.engine, "explosion"), 1);
    EXPECT_EQ(countNamed(s.engine, "goldCoin"), 1);
    EXPECT_EQ(countNamed(s.engine, "zombie"), 0);
    // Spawn points are indexed by box slot, so the coin must appear at the point belonging to the
    // butted box.
    const engine::Vec3 point = s.game->enemySpawnPoints[std::size_t(right)]->position();
    for (engine::GameObject* o : s.engine.objectsInOrder()) {
        if (o->name() == "goldCoin") {
            EXPECT_EQ(o->position(), point);
        }
    }
    // The explosion goes 1 s later (60 frames).
    for (int f = 0; f < 59; ++f) s.engine.runFrame();
    // 59 frames are just short of the second; the two that follow make 61, so the check after them
    // is clear of the exact frame on which the time runs out.
    EXPECT_EQ(countNamed(s.engine, "explosion"), 1);
    s.engine.runFrame();
    s.engine.runFrame();
    EXPECT_EQ(countNamed(s.engine, "explosion"), 0);
}

TEST(AnswerBox, AWrongBoxSpawnsAZombieAtOnceAndKeepsTheQuestion) {
    GameScreen s({8});
    // Zombies chase the character and burst on touching it: out of the
    // field, it leaves every zombie spawned here alive to be counted.
    s.engine.findWithTag("Player")->setActive(false);
    const auto question = s.game->question;
    // Adding 1, 2 or 3 modulo 4 can't give the right slot back: with the right box at 3, (3 + 2) %
    // 4 is 1.
    const int wrong = (s.state().correctBoxPos + 2) % 4;
    s.butt(wrong);
    EXPECT_TRUE(s.state().zombieSpawned);
    EXPECT_FALSE(s.state().newQuestion);
    EXPECT_EQ(countNamed(s.engine, "zombie"), 1) << "in the same frame as the hit";
    EXPECT_EQ(countNamed(s.engine, "explosion"), 1);
    s.engine.runFrame();
    EXPECT_EQ(s.game->question, question);
    // Two wrong boxes, then the right one: two zombies and one coin.
    s.butt((s.state().correctBoxPos + 1) % 4);
    s.settle();
    s.buttRight();
    EXPECT_EQ(countNamed(s.engine, "zombie"), 2);
    EXPECT_EQ(countNamed(s.engine, "goldCoin"), 1);
}

TEST(AnswerBox, TheBumpRisesAndReturnsAndLocksJudgingForAboutOneAndAHalfSeconds) {
    WithSound s({8});
    const int wrong = (s.state().correctBoxPos + 1) % 4;
    const float startY = s.box(wrong).position().y;
    s.butt(wrong);
    float highest = startY;
    int frames = 0;
    // The limit of 300 frames, five seconds, ends the loop if the box never stops, so the test
    // fails instead of hanging.
    while (s.answerBox(wrong).isMoving && frames < 300) {
        s.engine.runFrame();
        ++frames;
        highest = std::max(highest, s.box(wrong).position().y);
        if (frames == 45) s.butt(wrong); // during the bump: heard, not judged
    }
    // About 90 frames are expected; the margin of 0.06 s accepts 87 to 93.
    EXPECT_NEAR(frames / 60.0, 1.5, 0.06);
    EXPECT_GT(highest, startY + 0.9f);
    EXPECT_LT(highest, startY + 1.f);
    EXPECT_NEAR(s.box(wrong).position().y, startY, 0.01f);
    EXPECT_EQ(countNamed(s.engine, "zombie"), 1);
    // One play from the butt that began the bump and one from the butt at frame 45, although only
    // the first of them spawned a zombie.
    EXPECT_EQ(s.boxSounds(), 2);
    s.butt(wrong); // idle again: judged again
    EXPECT_EQ(countNamed(s.engine, "zombie"), 2);
}

TEST(AnswerBox, ZombiesAndCoinsTouchingABoxDoNothing) {
    WithSound s({8});
    for (const char* tag : {"Enemy", "", "damagePlayer"})
        for (int slot = 0; slot < 4; ++slot) s.touch(slot, tag);
    EXPECT_EQ(s.boxSounds(), 0);
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(s.answerBox(slot).isMoving);
    EXPECT_FALSE(s.state().newQuestion || s.state().zombieSpawned);
}

TEST(AnswerBox, TheBoxSoundNeedsEffectsExactlyOne) {
    // 5 and -1 are there because they aren't zero: a plain on/off test of the setting would play
    // the sound for them. Each value gets a fresh screen, so the plays start from none.
    for (int effect : {1, 0, 5, -1}) {
        WithSound s({8});
        s.prefs.setInt("effect", effect);
        s.buttRight();
        EXPECT_EQ(s.boxSounds(), effect == 1 ? 1 : 0) << effect;
        EXPECT_TRUE(s.state().newQuestion) << "judged whatever the sound";
    }
}

TEST(AnswerBox, TheWrongBoxsExplosionGoesOneSecondLater) {
    GameScreen s({8});
    s.buttWrong();
    ASSERT_EQ(countNamed(s.engine, "explosion"), 1);
    for (int f = 0; f < 59; ++f) s.engine.runFrame();
    EXPECT_EQ(countNamed(s.engine, "explosion"), 1);
    s.engine.runFrame();
    s.engine.runFrame();
    EXPECT_EQ(countNamed(s.engine, "explosion"), 0);
    // The character stays in the field here, so this count also depends on the zombie not reaching
    // it within the 61 frames.
    EXPECT_EQ(countNamed(s.engine, "zombie"), 1) << "only the explosion goes";
}

namespace {
// Butts every box from inside the first physics step it sees, where the
// character's contacts arrive.
struct ButtsEveryBoxOnce : engine::Component {
    GameScreen* screen = nullptr;
    bool done = false;
    void onPhysicsStep() override {
        if (done) return;
        // Later steps leave the boxes alone, so only butts made before the first question are
        // tested.
        done = true;
        for (int slot = 0; slot < 4; ++slot) screen->butt(slot);
    }
};
} // namespace

TEST(AnswerBox, WithNoQuestionSetUpNoBoxIsJudged) {
    {
        SCOPED_TRACE("an empty table list");
        GameScreen s({});
        s.box(3).setName(""); // nor is a box of no slot's name
        for (int slot = 0; slot < 4; ++slot) s.butt(slot);
        EXPECT_FALSE(s.state().newQuestion);
        EXPECT_EQ(countNamed(s.engine, "goldCoin"), 0);
        EXPECT_EQ(countNamed(s.engine, "zombie"), 0) << "nor wrong: there was nothing to answer";
        EXPECT_FALSE(s.state().zombieSpawned);
        s.engine.runFrame();
        // The frame before this is when an answer would have been counted, so a missing key shows
        // that none was.
        EXPECT_FALSE(s.prefs.hasKey("corrCount")) << "nothing was counted";
    }
    {
        // A slow first frame (30 fps) takes a physics step before the new
        // game's first question: the last game's right slot must not count.
        SCOPED_TRACE("butted before the next game's first question");
        GameScreen s({6});
        s.engine.setClock(std::make_unique<engine::SimulatedClock>(30));
        s.state().timeTables.clear();
        s.engine.loadScreen(game::kGameScreen);
        s.engine.runFrame(); // the load
        // The load builds a new GameManager, so the pointer to the last screen's one has to be
        // replaced.
        s.game = s.engine.findComponent<game::GameManager>();
        // Added after the load frame so that it belongs to the new screen, and given its screen
        // before the next frame, since the physics step uses that pointer unchecked.
        s.engine.createObject("butter").addComponent<ButtsEveryBoxOnce>().screen = &s;
        s.engine.runFrame();
        EXPECT_EQ(countNamed(s.engine, "goldCoin"), 0);
        EXPECT_EQ(countNamed(s.engine, "zombie"), 0);
    }
}

// Mended: the boxes still hang behind the results panel, and an answer
// counted there emptied the panel's count columns with nothing to refill them.
TEST(AnswerBox, BehindTheResultsPanelABoxBumpsButJudgesNothing) {
    for (const bool rightBox : {true, false}) {
        SCOPED_TRACE(rightBox ? "the right box" : "a wrong box");
        GameScreen s({4, 9});
        // With this at 1, a single right answer ends the game and brings up the results panel.
        s.game->numOfQuestionsAsked = 1;
        s.buttRight();
        s.engine.runFrame(); // counted: the game is over
        s.settle();
        ASSERT_TRUE(s.game->gameOverScreen->activeInHierarchy());
        auto* panel = s.engine.findComponent<game::resultsManager>();
        const std::string correct = panel->numCorrect[0]->text + panel->numCorrect[1]->text;
        const std::string asked = panel->quesAsked[0]->text + panel->quesAsked[1]->text;
        // Two empty texts would compare equal at the end, so the panel must show a count before
        // the butt for that comparison to mean anything.
        ASSERT_NE(asked, "");
        // The answer that ended the game may have left its own explosion and coin, so the butt is
        // judged by whether these numbers change, not by zero.
        const int explosions = countNamed(s.engine, "explosion");
        const int coins = countNamed(s.engine, "goldCoin");
        const auto question = s.game->question;
        const int slot = rightBox ? s.state().correctBoxPos : (s.state().correctBoxPos + 1) % 4;
        const float restY = s.box(slot).position().y;

        s.butt(slot);
        EXPECT_TRUE(s.answerBox(slot).isMoving) << "the box still bumps";
        EXPECT_FALSE(s.state().newQuestion);
        EXPECT_FALSE(s.state().zombieSpawned);
        EXPECT_EQ(countNamed(s.engine, "explosion"), explosions);
        EXPECT_EQ(countNamed(s.engine, "goldCoin"), coins);
        EXPECT_EQ(countNamed(s.engine, "zombie"), 0);
        for (int f = 0; f < 10; ++f) s.engine.runFrame();
        EXPECT_GT(s.box(slot).position().y, restY + 0.2f);
        s.settle();
        EXPECT_EQ(s.game->question, question);
        EXPECT_EQ(s.prefs.getInt("corrCount"), 1);
        EXPECT_EQ(panel->numCorrect[0]->text + panel->numCorrect[1]->text, correct);
        EXPECT_EQ(panel->quesAsked[0]->text + panel->quesAsked[1]->text, asked);
    }
}
