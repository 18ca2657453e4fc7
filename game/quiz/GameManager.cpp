#include "game/quiz/GameManager.h"

#include "engine/core/Translate.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/theBomb.h"
#include "game/quiz/CalmPlay.h"
#include "game/quiz/Rematch.h"
#include "game/screens/resultsManager.h"
#include "game/shared/AudioManager.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>
#include <utility>

namespace game {

using namespace engine;

namespace {
constexpr int kGameLengths[3] = {10, 15, 20};

// A label that is not set is skipped, so callers need no check of their own.
void setText(Ref<UIText>& label, std::string text) {
    if (label) label->text = std::move(text);
}
} // namespace

// ------------------------------------------------------------ game start

void GameManager::onStart() {
    GameState& s = state();
    s.showAnAd = false;
    // A wrong box butted in a game that was left must not cost the next
    // game's first right answer its credit.
    s.zombieSpawned = false;
    // The last game's right slot means nothing on this board, which shows
    // no question until the first frame.
    s.correctBoxPos = GameState::kNoQuestion;
    theResultMan.reset(engine().findComponent<resultsManager>());
    // A rematch asks what is due now, which the last game may have changed.
    if (s.rematch) {
        Rematch::prepare(engine());
        const auto& rows = engine().prefs().answers().rows();
        if (!rows.empty()) lastAsked_ = TrickyFacts::Fact{rows.back().table, rows.back().factor};
    }
    // A length the parents chose draws nothing, so the plain game's draw
    // stays the only one made when they chose none.
    const std::int32_t chosen = engine().prefs().getInt(StoredKeys::kGameLength);
    const bool known = std::find(std::begin(kGameLengths), std::end(kGameLengths), chosen) != std::end(kGameLengths);
    numOfQuestionsAsked = known ? chosen : kGameLengths[engine().random().range(0, 3)];
    noRepeats_ = engine().prefs().getInt(StoredKeys::kNoRepeats) == 1;
    setText(totalQuestionsAsked, trFormat("/ %s", std::to_string(numOfQuestionsAsked)));
    if (gameOverScreen) gameOverScreen->setActive(false);
    for (std::size_t i = 0; i < correctCounter.size(); ++i) {
        correctCounter[i] = 0;
        questionCounter[i] = 0;
    }
    s.newQuestion = true;
    auto& prefs = engine().prefs();
    recorder_.gameStarted(prefs.answers());
    // A fresh install's defaults land together, or not at all.
    PrefsTransaction scope(prefs);
    for (const char* key : {StoredKeys::kCoins, StoredKeys::kCurrentLevel, StoredKeys::kPointsCounter,
                            StoredKeys::kMaxScore})
        StoredKeys::createIfMissing(prefs, key);
    permenantScoreRecord();
    updateCoinCount();
    setText(correctCounterText, "0");
    increaseLevelScore();
}

// Gives the tables 1 to 12 their stored counts of right answers and of questions, keeping those
// that exist.
void GameManager::permenantScoreRecord() {
    auto& prefs = engine().prefs();
    PrefsTransaction scope(prefs);
    for (int t = 1; t <= 12; ++t) StoredKeys::createIfMissing(prefs, StoredKeys::corr(t));
    for (int t = 1; t <= 12; ++t) StoredKeys::createIfMissing(prefs, StoredKeys::totQues(t));
}

// ------------------------------------------------------------ every frame

void GameManager::onFrame() {
    GameState& s = state();
    // Out of the physics step that judged them, and each butt before the
    // right answer that may follow it in this frame.
    if (recorder_.wrongWaiting()) {
        PrefsTransaction scope(engine().prefs());
        recorder_.addWrong(engine().prefs());
    }
    if (calm && calm->showingFact() && !heldAnswerCounted_) {
        answeredTable_ = question[0];
        countRightAnswer(false);
        heldAnswerCounted_ = true;
    }
    if (s.newQuestion) {
        answeredTable_ = question[0];
        questionNumbers = {};
        answerNumbers = {};
        question = {};
        potAnswers.clear();
        if (firstQuest) firstQuest->setActive(true);
        if (secondQuest) secondQuest->setActive(true);
        timesTablesToTest();
        if (!s.timeTables.empty()) {
            theQuestionSetup();
            populateAnswerBoxes();
            recorder_.questionShown(engine(), question[0], question[1], shownProducts_);
        } else {
            s.correctBoxPos = GameState::kNoQuestion;
            recorder_.noQuestion();
        }
        if (!firstTimeQuestionAsked && !std::exchange(heldAnswerCounted_, false)) {
            totCorrectCount();
        } else if (std::exchange(resultsWaiting_, false) && gameOverScreen) {
            gameOverScreen->setActive(true);
        }
        s.newQuestion = false;
        firstTimeQuestionAsked = false;
    }
    if (s.updateCoinsBool) {
        updateCoinCount();
        s.updateCoinsBool = false;
    }
}

// ------------------------------------------------------------ questions

void GameManager::timesTablesToTest() {
    auto& tables = state().timeTables;
    std::vector<int> distinct;
    for (int t : tables) {
        // Only tables 1 to 12 can be asked; anything else would divide the
        // draw by nothing or show numbers the boxes cannot hold.
        if (t < 1 || t > 12) continue;
        if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
    }
    std::sort(distinct.begin(), distinct.end());
    if (distinct.empty()) engine().log().error("no times table between 1 and 12 is selected; nothing to ask");
    tables = std::move(distinct);
    if (!theResultMan) return;
    resultsManager& panel = *theResultMan;
    for (int i = 0; i < StatisticsTable::kRows; ++i) {
        setText(panel.timeTable[std::size_t(i)], "");
        setText(panel.numCorrect[std::size_t(i)], "");
        setText(panel.quesAsked[std::size_t(i)], "");
        setText(panel.Percentage[std::size_t(i)], "");
    }
    for (std::size_t i = 0; i < tables.size() && i < std::size_t(StatisticsTable::kRows); ++i)
        setText(panel.timeTable[i], trFormat("%sX:", std::to_string(tables[i])));
}

void GameManager::setSprite(GameObject* place, const SpriteRef& sprite) {
    if (!place) return;
    if (auto* sr = place->getComponent<SpriteRenderer>()) sr->sprite = sprite;
}

void GameManager::theQuestionSetup() {
    for (int q = 0; q < 2; ++q) {
        GameObject* box = questionBoxes[std::size_t(q)].get();
        theQuestionTrans[q][0] = box ? box->findChild("one") : nullptr;
        theQuestionTrans[q][1] = box ? box->findChild("two") : nullptr;
    }
    const auto& tables = state().timeTables;
    // A rematch draws from its pool; questions that do not repeat deal from
    // the game's facts (a set's, or the tables'); else a strategy set's game
    // asks only its facts; a plain game draws as always.
    if (!drawRematch(tables) && !dealNoRepeat(tables)) {
        const std::optional<Fact> setFact =
            state().onlyFacts.empty() ? std::nullopt : setDraw_.next(engine().random(), state().onlyFacts, tables);
        if (setFact) {
            choiceOfTable = int(std::find(tables.begin(), tables.end(), setFact->first) - tables.begin());
            question[0] = setFact->first;
            question[1] = setFact->second;
        } else {
            choiceOfTable = engine().random().range(0, int(tables.size()));
            question[0] = tables[std::size_t(choiceOfTable)];
            question[1] = engine().random().range(0, 13);
        }
    }
    auto split = [](int value, int& tens, int& units, std::string& text) {
        text = std::to_string(value);
        if (text.size() == 2) {
            tens = text[0] - '0';
            units = text[1] - '0';
        } else {
            units = text[0] - '0';
        }
    };
    split(question[0], questionNumbers[0], questionNumbers[1], characters_2);
    split(question[1], questionNumbers[2], questionNumbers[3], characters_2);
    finalAnswer = question[0] * question[1];
    auto digit = [&](int d) { return numbers[std::size_t(d)]; };
    setSprite(theQuestionTrans[0][0], questionNumbers[0] != 0 ? digit(questionNumbers[0]) : blankBox);
    setSprite(theQuestionTrans[0][1], digit(questionNumbers[1]));
    setSprite(theQuestionTrans[1][0], questionNumbers[2] != 0 ? digit(questionNumbers[2]) : blankBox);
    setSprite(theQuestionTrans[1][1], digit(questionNumbers[3]));
    potAnswers.push_back(finalAnswer);
}

bool GameManager::drawRematch(const std::vector<int>& tables) {
    if (!state().rematch) return false;
    const std::optional<TrickyFacts::Fact> fact = rematchDraw_.next(engine().random(), state().onlyFacts, lastAsked_);
    if (!fact) return false;
    const auto at = std::find(tables.begin(), tables.end(), fact->first);
    if (at == tables.end()) return false; // never: the pool's tables are the game's
    choiceOfTable = int(at - tables.begin());
    question[0] = fact->first;
    question[1] = fact->second;
    lastAsked_ = fact;
    return true;
}

bool GameManager::dealNoRepeat(const std::vector<int>& tables) {
    if (!noRepeats_) return false;
    if (!deck_) deck_.emplace(tables, state().onlyFacts);
    // The answer this question follows may end the game: then the question
    // stays behind the results panel, unasked.
    const bool ends = !firstTimeQuestionAsked && numOfQuestionsCorrect + 1 >= numOfQuestionsAsked;
    const NoRepeatDeck::Fact fact = deck_->draw(engine(), !ends);
    const auto at = std::find(tables.begin(), tables.end(), fact.first);
    if (at == tables.end()) return false; // never: the deck holds only these tables
    choiceOfTable = int(at - tables.begin());
    question[0] = fact.first;
    question[1] = fact.second;
    return true;
}

void GameManager::populateAnswerBoxes() {
    for (int b = 0; b < 4; ++b) {
        GameObject* box = answerBoxes[std::size_t(b)].get();
        theTransforms[b][0] = box ? box->findChild("one") : nullptr;
        theTransforms[b][1] = box ? box->findChild("two") : nullptr;
        theTransforms[b][2] = box ? box->findChild("three") : nullptr;
    }
    GameState& s = state();
    // AnswerBox compares its own name with this slot, so it has to be the box that receives
    // finalAnswer.
    s.correctBoxPos = engine().random().range(0, 4);
    theSwitch(s.correctBoxPos, finalAnswer);
    for (int b = 0; b < 4; ++b) {
        if (b == s.correctBoxPos) continue;
        canUse = true;
        QuestionBoxes(b);
    }
}

// Draws multiples of the asked table until one is not yet in potAnswers. For 3 x 4, a draw of k =
// 4 gives 12, which is taken, and k is drawn again.
void GameManager::QuestionBoxes(int theBox) {
    // Each table has twelve multiples and at most one is the right product,
    // so three different wrong ones are always there to be drawn.
    do {
        const int k = engine().random().range(1, 13);
        potentialAnswer = question[0] * k;
        canUse = std::find(potAnswers.begin(), potAnswers.end(), potentialAnswer) == potAnswers.end();
    } while (!canUse);
    // Recorded so that the boxes filled after this one get different numbers.
    potAnswers.push_back(potentialAnswer);
    theSwitch(theBox, potentialAnswer);
}

void GameManager::theSwitch(int theBoxes, int potAnswer) {
    if (theBoxes >= 0 && theBoxes < 4) shownProducts_[std::size_t(theBoxes)] = potAnswer;
    characters_1 = std::to_string(potAnswer);
    const std::size_t n = characters_1.size();
    if (n < 1 || n > 3 || potAnswer < 0) {
        engine().log().info("There is a problem");
        return;
    }
    for (std::size_t i = 0; i < n; ++i) answerNumbers[i] = characters_1[i] - '0';
    GameObject* const* places = theTransforms[theBoxes];
    auto digit = [&](std::size_t i) { return numbers[std::size_t(answerNumbers[i])]; };
    if (n == 3) {
        setSprite(places[0], digit(0));
        setSprite(places[1], digit(1));
        setSprite(places[2], digit(2));
    } else if (n == 2) {
        setSprite(places[0], blankBox);
        setSprite(places[1], digit(0));
        setSprite(places[2], digit(1));
    } else {
        setSprite(places[0], blankBox);
        setSprite(places[1], blankBox);
        setSprite(places[2], digit(0));
    }
}

// ------------------------------------------------------------ scoring

void GameManager::updateCoinCount() { setText(totCoinsText, std::to_string(engine().prefs().getInt(StoredKeys::kCoins))); }

void GameManager::totCorrectCount() { countRightAnswer(true); }

void GameManager::countRightAnswer(bool showResults) {
    auto& prefs = engine().prefs();
    // One commit for the whole answer, level-up included: a crash half way
    // would leave "corr" above "totQues" or "maxScore" apart from the level.
    PrefsTransaction scope(prefs);
    GameState& s = state();
    const int t = answeredTable_;
    StoredKeys::increment(prefs, StoredKeys::kCorrCount);
    if (theBomb* bomb = engine().findComponent<theBomb>()) bomb->checkStatus();
    ++numOfQuestionsCorrect;
    setText(correctCounterText, std::to_string(numOfQuestionsCorrect));
    const bool validTable = t >= 1 && t <= 12;
    if (!s.zombieSpawned && validTable) {
        ++correctCounter[std::size_t(t - 1)];
        StoredKeys::increment(prefs, StoredKeys::corr(t));
    }
    if (validTable) {
        ++questionCounter[std::size_t(t - 1)];
        StoredKeys::increment(prefs, StoredKeys::totQues(t));
    }
    if (numOfQuestionsCorrect == numOfQuestionsAsked) {
        if (!showResults) resultsWaiting_ = true;
        else if (gameOverScreen) gameOverScreen->setActive(true);
    }
    s.zombieSpawned = false;
    StoredKeys::increment(prefs, StoredKeys::kPointsCounter);
    increaseLevelScore();
    recorder_.addRight(prefs);
}

// Moves to the next level when the points reach the maximum, then refreshes the labels and the
// bar.
void GameManager::increaseLevelScore() {
    auto& prefs = engine().prefs();
    if (theSilder) theSilder->setMaxValue(float(prefs.getInt(StoredKeys::kMaxScore)));
    // With 5 points of 5, the maximum becomes 6, the level goes up by one and the points return to
    // 0. Equality is enough because points rise one at a time and are checked after each rise.
    if (prefs.getInt(StoredKeys::kPointsCounter) == prefs.getInt(StoredKeys::kMaxScore)) {
        StoredKeys::increment(prefs, StoredKeys::kMaxScore);
        StoredKeys::increment(prefs, StoredKeys::kCurrentLevel);
        prefs.setInt(StoredKeys::kPointsCounter, 0);
    }
    const std::int32_t level = prefs.getInt(StoredKeys::kCurrentLevel);
    setText(currentLevel, std::to_string(level));
    // Widened before adding, so that the highest 32-bit level does not overflow.
    setText(nextLevel, std::to_string(std::int64_t(level) + 1));
    if (theSilder) theSilder->setValue(float(prefs.getInt(StoredKeys::kPointsCounter)));
}

// ------------------------------------------------------------ buttons

void GameManager::leaveForScreen(const char* name) {
    if (gameOverScreen) gameOverScreen->setActive(false);
    // Draws 0 or 1, so an ad is asked for on about half of the departures.
    counterForAds = engine().random().range(0, 2);
    if (counterForAds == 0) state().showAnAd = true;
    engine().loadScreen(std::string_view(name));
}

void GameManager::replayLevel() { leaveForScreen(kGameScreen); }

void GameManager::reSelectLevels() { leaveForScreen(kSelectQuestionsScreen); }

void GameManager::practiseTrickyOnes() {
    // The panel offers it only with facts due; a press that finds none
    // (the store changed meanwhile) plays the game again instead.
    Rematch::prepare(engine());
    leaveForScreen(kGameScreen);
}

void GameManager::previousPage() {
    AudioManager::playEffect(engine(), "button");
    // The first screen has index 0 and nothing before it to go back to.
    if (engine().currentScreen() > 0) engine().loadScreen(engine().currentScreen() - 1);
}

// ------------------------------------------------------------ outcomes

Vec3 GameManager::spawnPoint(int pos) const {
    // A slot out of range or a spawn point that is not set gives the origin, so the callers still
    // spawn there.
    if (pos < 0 || pos > 3) return {};
    GameObject* p = enemySpawnPoints[std::size_t(pos)].get();
    return p ? p->position() : Vec3{};
}

void GameManager::answerJudged(int slot, float boxX, bool right) { recorder_.butted(engine(), slot, boxX, right); }

void GameManager::spawnAGoldCoin(int pos) {
    const Vec3 at = spawnPoint(pos);
    // The explosion is spawned and at once booked for removal, so nothing has to keep track of it.
    if (explosion) engine().destroy(engine().spawn(explosion, at), 1.f);
    if (goldCoin) engine().spawn(goldCoin, at);
}

bool GameManager::holdNextQuestion() { return calm && calm->holdNextQuestion(); }

void GameManager::spawnAMonster(int pos) {
    // In calm play the box only wobbles; the box still raises zombieSpawned,
    // so the answer counts as one that let a zombie loose.
    if (calm && calm->wrongAnswer(pos)) return;
    const Vec3 at = spawnPoint(pos);
    if (explosion) engine().destroy(engine().spawn(explosion, at), 1.f);
    gameObject().startRoutine(spawnTheZombiesWithDelay(1, pos));
    state().zombieSpawned = true;
}

// The wait follows each spawn, so it spaces several zombies apart but does not hold back the
// first.
Routine GameManager::spawnTheZombiesWithDelay(int theZOmbiesCreated, int thePos) {
    for (int i = 0; i < theZOmbiesCreated; ++i) {
        if (theEnemy) engine().spawn(theEnemy, spawnPoint(thePos));
        co_await wait(0.5f);
    }
}

} // namespace game
