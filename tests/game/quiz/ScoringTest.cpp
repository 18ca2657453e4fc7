/*
 * Plays the real game screen frame by frame and checks what starting a game, answering and leaving
 * do to the stored values, the controller's counters and the HUD. A test builds a GameScreen from
 * the tables to ask, with an optional seed and stored values, then presses, butts or sets a flag
 * directly. The hit itself counts nothing; the next engine frame does, so results are read after
 * runFrame. The preferences and the shared game state carry over from one screen to the next,
 * which is why several tests reload the screen and look for leftovers.
 */
#include "QuizTestSupport.h"

#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "game/actors/Player.h"
#include "game/actors/theBomb.h"
#include "game/screens/resultsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace testsupport;
using game::StoredKeys;

namespace {

// Butts the right box and lets the next frame count it.
void answerRight(GameScreen& s) {
    s.buttRight();
    s.engine.runFrame();
    s.settle();
}

} // namespace

TEST(GameStart, FreshInstallShowsTheStartingHud) {
    GameScreen s({7});
    EXPECT_EQ(s.prefs.getInt("coins"), 20);
    EXPECT_EQ(s.prefs.getInt("maxScore"), 5);
    EXPECT_TRUE(s.prefs.hasKey("currentLevel"));
    // Tables run from 1 to 12, and each has its own pair of stored keys, which must exist before
    // any answer is given.
    for (int t = 1; t <= 12; ++t) {
        EXPECT_TRUE(s.prefs.hasKey(StoredKeys::corr(t)));
        EXPECT_TRUE(s.prefs.hasKey(StoredKeys::totQues(t)));
    }
    EXPECT_FALSE(s.prefs.hasKey("corrCount")) << "made by the first counted answer";
    EXPECT_EQ(s.game->totCoinsText->text, "20");
    EXPECT_EQ(s.game->currentLevel->text, "0");
    EXPECT_EQ(s.game->nextLevel->text, "1");
    // The slider takes its range from maxScore and its position from pointsCounter, so a fresh
    // install shows 0 of 5.
    EXPECT_EQ(s.game->theSilder->maxValue(), 5.f);
    EXPECT_EQ(s.game->theSilder->value(), 0.f);
    EXPECT_EQ(s.game->correctCounterText->text, "0");
    // The length is drawn anew for each game, so any of the three is right here.
    const std::string length = s.game->totalQuestionsAsked->text;
    EXPECT_TRUE(length == "/ 10" || length == "/ 15" || length == "/ 20") << length;
    EXPECT_EQ(s.prefs.getInt("pointsCounter"), 0) << "the first question is not counted";
    EXPECT_FALSE(s.game->gameOverScreen->activeSelf());
}

TEST(GameStart, TheHudShowsTheStoredProgressAndTheDrawnLength) {
    // Progress a fresh install never has, so labels left as the layout made
    // them, or filled from the defaults, show up.
    std::set<std::string> lengths;
    // With three equally likely lengths, one given length is missing from twenty games with a
    // chance of about (2/3)^20, or 0.0003. The seeds are fixed, so the twenty games stay the same
    // from run to run.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // The four values differ from each other and from the defaults, so a label fed from the
        // wrong key cannot match by luck.
        GameScreen s({7}, seed, {{"coins", 37}, {"currentLevel", 4}, {"maxScore", 9}, {"pointsCounter", 3}});
        EXPECT_EQ(s.game->totCoinsText->text, "37");
        EXPECT_EQ(s.game->currentLevel->text, "4");
        EXPECT_EQ(s.game->nextLevel->text, "5");
        EXPECT_EQ(s.game->theSilder->maxValue(), 9.f);
        EXPECT_EQ(s.game->theSilder->value(), 3.f);
        EXPECT_EQ(s.game->totalQuestionsAsked->text, "/ " + std::to_string(s.game->numOfQuestionsAsked));
        lengths.insert(s.game->totalQuestionsAsked->text);
    }
    EXPECT_EQ(lengths, (std::set<std::string>{"/ 10", "/ 15", "/ 20"}));
}

TEST(GameStart, ClearsTheAdvertRequestOfTheGameBefore) {
    // Play again asks for an advert only some of the time, so seeds are tried until one does. The
    // loop has no end condition of its own: the assertion stops it at seed 50.
    for (std::uint64_t seed = 1;; ++seed) {
        ASSERT_LT(seed, 50u) << "play again never asked for an advert";
        GameScreen s({5}, seed);
        s.game->replayLevel();
        if (!s.state().showAnAd) continue;
        s.engine.runFrame(); // the load
        s.engine.runFrame(); // the new game starts
        // The flag was set just before the load, so false here means that it was cleared on the
        // way into the new game.
        EXPECT_FALSE(s.state().showAnAd);
        break;
    }
}

TEST(GameStart, ExistingValuesAreNeverOverwrittenByDefaults) {
    GameScreen s({7});
    // Zero is the telling case: code that took a reading of 0 for a missing key would put the
    // default 20 back.
    s.prefs.setInt("coins", 0);
    s.prefs.setInt("maxScore", 9);
    // The load is only requested here. The first frame carries it out and the second starts the
    // new game, so both must pass before the values are read.
    s.engine.loadScreen(game::kGameScreen);
    s.engine.runFrame();
    s.engine.runFrame();
    EXPECT_EQ(s.prefs.getInt("coins"), 0);
    EXPECT_EQ(s.prefs.getInt("maxScore"), 9);
}

TEST(GameStart, TheLengthIsTenFifteenOrTwentyEachAboutAThird) {
    // Of 150 games a third is 50, and the standard deviation is about 5.8, so the tolerance of 20
    // leaves roughly three and a half deviations on each side.
    std::map<int, int> seen;
    for (std::uint64_t seed = 1; seed <= 150; ++seed) ++seen[GameScreen({4}, seed).game->numOfQuestionsAsked];
    // A length outside the expected three would be caught only here, since the loop below looks up
    // just 10, 15 and 20.
    ASSERT_EQ(seen.size(), 3u);
    for (int len : {10, 15, 20}) EXPECT_NEAR(seen[len], 50, 20) << len;
}

TEST(Scoring, TheTableCreditedIsTheAnsweredQuestionsNotTheNextOnes) {
    GameScreen s({2, 9}, 3);
    // Longer than any drawn game, so that no results panel stops the boxes.
    s.game->numOfQuestionsAsked = 100;
    for (int i = 0; i < 30; ++i) {
        // Must be read before the answer: the frame that counts it also brings the next question,
        // which may belong to the other table.
        const int answered = s.game->question[0];
        const auto before = s.game->questionCounter;
        const int storedBefore = s.prefs.getInt(StoredKeys::totQues(answered));
        answerRight(s);
        EXPECT_EQ(s.game->questionCounter[std::size_t(answered - 1)], before[std::size_t(answered - 1)] + 1);
        EXPECT_EQ(s.prefs.getInt(StoredKeys::totQues(answered)), storedBefore + 1);
        // Table t is counted at index t - 1, so 9 sits at index 8. The table that was not asked
        // must keep its count, or the credit went to the wrong one.
        const int other = answered == 2 ? 9 : 2;
        EXPECT_EQ(s.game->questionCounter[std::size_t(other - 1)], before[std::size_t(other - 1)]);
    }
}

TEST(Scoring, AWrongBoxCostsTheCorrCreditOfTheNextRightAnswerOnly) {
    GameScreen s({6});
    answerRight(s); // clean: corr and totQues
    s.buttWrong();
    s.engine.runFrame();
    s.settle();
    // The flag outlives the frame of the wrong box, and the next right answer is the one that pays
    // for it.
    EXPECT_TRUE(s.state().zombieSpawned);
    answerRight(s); // after a wrong box: totQues only
    answerRight(s); // clean again
    // Three right boxes were counted, the second one after a wrong box. That gives totQues6 three
    // and corr6 two; the wrong box adds to neither.
    EXPECT_EQ(s.prefs.getInt("corr6"), 2);
    EXPECT_EQ(s.prefs.getInt("totQues6"), 3);
    EXPECT_EQ(s.game->correctCounter[5], 2);
    EXPECT_EQ(s.game->questionCounter[5], 3);
    // These totals count right answers whether or not a wrong box came before, so they stand at 3
    // and not at 2.
    EXPECT_EQ(s.prefs.getInt("corrCount"), 3);
    EXPECT_EQ(s.prefs.getInt("pointsCounter"), 3);
    EXPECT_EQ(s.game->numOfQuestionsCorrect, 3);
    EXPECT_EQ(s.game->correctCounterText->text, "3");
    // Counting the second right answer used the flag up, which is why the third earned its corr
    // credit again.
    EXPECT_FALSE(s.state().zombieSpawned);
}

TEST(Scoring, AWrongBoxInALeftGameDoesNotReachTheNextGame) {
    // Mended: the flag is cleared when a game starts.
    GameScreen s({6});
    s.buttWrong();
    s.engine.runFrame();
    EXPECT_TRUE(s.state().zombieSpawned);
    s.game->replayLevel();
    s.engine.runFrame();
    s.engine.runFrame();
    // The pointer held so far belongs to the screen that was left, so the new screen's controller
    // has to be looked up before anything is read through it.
    s.game = s.engine.findComponent<game::GameManager>();
    answerRight(s);
    // The left game stored no right answer, so the 1 comes from the new game alone. A flag carried
    // over would leave it at 0.
    EXPECT_EQ(s.prefs.getInt("corr6"), 1);
}

TEST(Scoring, TheResultsPanelShowsOnTheFrameThatCountsTheLastAnswer) {
    GameScreen s({3, 7});
    // Set after the start, this replaces the drawn length, so the tenth answer is the last one
    // whatever the seed.
    s.game->numOfQuestionsAsked = 10;
    for (int i = 0; i < 9; ++i) answerRight(s);
    EXPECT_FALSE(s.game->gameOverScreen->activeSelf());
    s.buttRight();
    EXPECT_FALSE(s.game->gameOverScreen->activeSelf()) << "counted on the next frame, not in the hit";
    s.engine.runFrame();
    EXPECT_TRUE(s.game->gameOverScreen->activeSelf());
    s.engine.runFrame(); // the panel's first frame fills it
    auto* panel = s.engine.findComponent<game::resultsManager>();
    int asked = 0;
    for (int row = 0; row < 2; ++row) {
        const std::string q = panel->quesAsked[std::size_t(row)]->text;
        // std::stoi reads the leading digits and stops at the blank, so a text such as "4 = "
        // gives 4. The two rows together must make up the whole game.
        asked += std::stoi(q);
        EXPECT_EQ(q.substr(q.size() - 3), " = ");
    }
    EXPECT_EQ(asked, 10) << "the tenth answer is in the statistics";
    EXPECT_EQ(panel->timeTable[0]->text, "3X:");
    EXPECT_EQ(panel->timeTable[1]->text, "7X:");
    EXPECT_EQ(panel->timeTable[2]->text, "");
}

TEST(Scoring, LevelUpFromFourOfFive) {
    GameScreen s({5});
    // A fresh install needs 5 points, so the next answer makes 4 + 1 = 5: the points return to 0,
    // the maximum grows to 6 and the level rises by one.
    s.prefs.setInt("pointsCounter", 4);
    const int level = s.prefs.getInt("currentLevel");
    answerRight(s);
    EXPECT_EQ(s.prefs.getInt("pointsCounter"), 0);
    EXPECT_EQ(s.prefs.getInt("maxScore"), 6);
    EXPECT_EQ(s.prefs.getInt("currentLevel"), level + 1);
    EXPECT_EQ(s.game->theSilder->value(), 0.f);
    EXPECT_EQ(s.game->theSilder->maxValue(), 5.f) << "the old maximum until the next answer";
    EXPECT_EQ(s.game->currentLevel->text, std::to_string(level + 1));
    EXPECT_EQ(s.game->nextLevel->text, std::to_string(level + 2));
    // This answer brings the slider up to date with the stored maximum, showing 1 of 6.
    answerRight(s);
    EXPECT_EQ(s.game->theSilder->value(), 1.f);
    EXPECT_EQ(s.game->theSilder->maxValue(), 6.f);
}

TEST(Scoring, EveryQuestionEmptiesTheCountColumnsOfTheResultsPanel) {
    GameScreen s({3, 8});
    s.game->numOfQuestionsAsked = 1;
    answerRight(s); // the game is over: the panel shows and fills itself
    auto* panel = s.engine.findComponent<game::resultsManager>();
    ASSERT_TRUE(s.game->gameOverScreen->activeSelf());
    // The columns must hold text first, or finding them empty further down would prove nothing.
    for (std::size_t row = 0; row < 2; ++row) {
        ASSERT_NE(panel->numCorrect[row]->text, "");
        ASSERT_NE(panel->quesAsked[row]->text, "");
        ASSERT_NE(panel->Percentage[row]->text, "");
    }
    // The boxes judge nothing behind the panel (see AnswerBoxTest), so the
    // controller is asked for another question directly.
    s.state().newQuestion = true;
    s.engine.runFrame();
    // All twelve rows are checked, including the ten that this game of two tables has no use for.
    // The column of table names is left alone.
    for (std::size_t row = 0; row < 12; ++row) {
        EXPECT_EQ(panel->numCorrect[row]->text, "") << row;
        EXPECT_EQ(panel->quesAsked[row]->text, "") << row;
        EXPECT_EQ(panel->Percentage[row]->text, "") << row;
    }
    EXPECT_EQ(panel->timeTable[0]->text, "3X:");
    EXPECT_EQ(panel->timeTable[1]->text, "8X:");
}

TEST(Scoring, ACountedAnswerRefreshesTheBombButton) {
    // The button is on with 12 coins and off with 9, so the test brackets the price without fixing
    // it.
    GameScreen s({4}, 1, {{"coins", 12}});
    auto* bomb = s.engine.findComponent<game::theBomb>();
    ASSERT_NE(bomb, nullptr);
    auto& picture = *bomb->gameObject().getComponent<engine::UIImage>();
    auto& button = *bomb->gameObject().getComponent<engine::UIButton>();
    ASSERT_EQ(picture.spriteName(), "bombOn") << "the character's set-up shows the stored count";
    // The character refreshes the button in its own steps too; without it
    // only the counted answer can change the button here.
    s.engine.findComponent<game::Player>()->setEnabled(false);
    // Writing the store directly tells nobody about the change, so the button can learn of it only
    // when the answer is counted.
    s.prefs.setInt("coins", 9);
    answerRight(s);
    EXPECT_EQ(picture.spriteName(), "bombOff");
    EXPECT_FALSE(button.interactable);
    s.prefs.setInt("coins", 12);
    answerRight(s);
    EXPECT_EQ(picture.spriteName(), "bombOn");
    EXPECT_TRUE(button.interactable);
}

TEST(Scoring, ACollectedCoinRefreshesTheLabelOnTheNextFrame) {
    GameScreen s({5});
    s.prefs.setInt("coins", 31);
    // The flag is a request: the next frame copies the stored coins to the label and takes the
    // flag back. Until then the label keeps the old 20.
    s.state().updateCoinsBool = true;
    EXPECT_EQ(s.game->totCoinsText->text, "20");
    s.engine.runFrame();
    EXPECT_EQ(s.game->totCoinsText->text, "31");
    EXPECT_FALSE(s.state().updateCoinsBool);
}

TEST(Scoring, EveryResultsButtonAsksForAnAdvertHalfTheTime) {
    // Enough presses of each button that a chance of 1 in 3 or 2 in 3 lies
    // far outside four standard deviations of 1 in 2 (about 63 of 1000),
    // while a fair coin strays that far in any count about once in five
    // thousand runs.
    constexpr int kPresses = 1000;
    const double bound = 4 * std::sqrt(kPresses * 0.5 * 0.5);
    int asked[3] = {0, 0, 0}; // play again, new tables, practise my tricky ones
    for (int press = 0; press < 3 * kPresses; ++press) {
        const int button = press % 3;
        // Every press gets a game and a seed of its own, from 1 to 3000, so the presses do not
        // depend on each other.
        GameScreen s({5}, std::uint64_t(press + 1));
        if (button == 0) s.game->replayLevel();
        else if (button == 1) s.game->reSelectLevels();
        else s.game->practiseTrickyOnes();
        // Adds 1 when the flag is set. It is read before the frame that leaves the screen, because
        // a starting game clears it.
        asked[button] += s.state().showAnAd;
        s.engine.runFrame();
        // New tables leads to screen 1, while the other two buttons load the game screen, 2,
        // again.
        ASSERT_EQ(s.engine.currentScreen(), button == 1 ? 1u : 2u);
    }
    EXPECT_NEAR(asked[0], kPresses / 2, bound) << "play again";
    EXPECT_NEAR(asked[1], kPresses / 2, bound) << "new tables";
    EXPECT_NEAR(asked[2], kPresses / 2, bound) << "practise my tricky ones";
}
