#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/UISlider.h"
#include "engine/render/UIText.h"
#include "game/quiz/AnswerRecorder.h"
#include "game/quiz/StrategySets.h"
#include "game/quiz/NoRepeatDeck.h"
#include "game/quiz/TrickyFacts.h"
#include "game/shared/GameState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class CalmPlay;
class resultsManager;

// The game controller of the game screen: draws and shows the questions,
// fills the answer boxes, counts the answers per table for this game and for
// all time, runs the level bar and ends the game with the results panel.
// The selected tables and the flags it shares with the rest of the game are
// the program's GameState.
class GameManager : public engine::Component {
public:
    std::array<engine::Ref<engine::GameObject>, 4> answerBoxes;
    std::array<engine::Ref<engine::GameObject>, 3> questionBoxes;
    std::array<engine::SpriteRef, 10> numbers;
    engine::SpriteRef blankBox;
    engine::GameObject* theQuestionTrans[2][2] = {};
    engine::GameObject* theTransforms[4][3] = {};
    std::string characters_1, characters_2;
    std::array<int, 2> question{};
    std::array<int, 4> questionNumbers{};
    std::array<int, 4> answerNumbers{};
    engine::Ref<engine::GameObject> firstQuest;
    engine::Ref<engine::GameObject> secondQuest;
    int finalAnswer = 0;
    std::vector<int> potAnswers;
    bool canUse = false;
    int potentialAnswer = 0;
    engine::TemplateRef theEnemy;
    std::array<engine::Ref<engine::GameObject>, 4> enemySpawnPoints;
    engine::TemplateRef explosion;
    engine::TemplateRef goldCoin;
    engine::Ref<engine::UIText> totCoinsText;
    engine::Ref<engine::UIText> correctCounterText;
    engine::Ref<engine::UIText> totalQuestionsAsked;
    std::int32_t numOfQuestionsCorrect = 0;
    std::int32_t numOfQuestionsAsked = 0;
    engine::Ref<engine::UISlider> theSilder;
    engine::Ref<engine::UIText> currentLevel;
    engine::Ref<engine::UIText> nextLevel;
    bool firstTimeQuestionAsked = true;
    std::array<int, 12> correctCounter{};
    std::array<int, 12> questionCounter{};
    int choiceOfTable = 0;
    engine::Ref<engine::GameObject> gameOverScreen;
    engine::Ref<resultsManager> theResultMan;
    std::int32_t counterForAds = 0;
    // Calm play (set in the screen); it decides only while the parents have it on.
    engine::Ref<CalmPlay> calm;

    GameState& state() const { return engine().state<GameState>(); }

    void onStart() override;
    void onFrame() override;

    // --- questions
    void timesTablesToTest();
    void theQuestionSetup();
    void populateAnswerBoxes();
    void QuestionBoxes(int theBox);
    void theSwitch(int theBoxes, int potAnswer);

    // --- scoring and the HUD
    void updateCoinCount();
    void totCorrectCount();

    // --- buttons
    void replayLevel();
    void reSelectLevels();
    // "Practise my tricky ones" on the results panel: a rematch of the facts due.
    void practiseTrickyOnes();
    void previousPage();

    // --- what a butted answer box makes happen
    // The box in `slot`, its middle at boxX, was judged: its row for the
    // answer record waits for the next frame.
    void answerJudged(int slot, float boxX, bool right);
    // The answer record's rows with this id or higher are this game's.
    std::int64_t firstRowOfGame() const { return recorder_.firstRowOfGame(); }
    void spawnAGoldCoin(int pos);
    // The right box was butted: whether the next question must wait before
    // the box may raise newQuestion (calm play raises it itself later).
    bool holdNextQuestion();
    void spawnAMonster(int pos);
    engine::Routine spawnTheZombiesWithDelay(int theZOmbiesCreated, int thePos);

private:
    void permenantScoreRecord();
    void increaseLevelScore();
    void leaveForScreen(const char* name);
    void setSprite(engine::GameObject* place, const engine::SpriteRef& sprite);
    engine::Vec3 spawnPoint(int pos) const;
    // The right answer's counts, level-up and row in one commit; the results
    // come at once when it ends the game, or, with showResults false, when
    // the next question is set up.
    void countRightAnswer(bool showResults);
    // With "noRepeats" on, deals the question's fact into question and
    // choiceOfTable and says so; otherwise leaves the plain draw to the caller.
    bool dealNoRepeat(const std::vector<int>& tables);
    // In a rematch, draws the question's fact from the game's pool and says so.
    bool drawRematch(const std::vector<int>& tables);

    // The table of the question on show, kept for counting it once the next
    // question has replaced it.
    int answeredTable_ = 0;
    // The product each slot shows for the question on show.
    std::array<int, 4> shownProducts_{};
    AnswerRecorder recorder_;
    SetDraw setDraw_;
    // The game's deck when "noRepeats" was on at its start, dealt from its
    // first question, once the tables are in order.
    bool noRepeats_ = false;
    std::optional<NoRepeatDeck> deck_;
    // A rematch's draw, and the fact asked before the question it draws
    // (at first the record's last one, so "Play again" does not start with it).
    RematchDraw rematchDraw_;
    std::optional<TrickyFacts::Fact> lastAsked_;
    // Calm play holds the next question back while it shows the fact just
    // found: that answer is counted at once all the same, so leaving the game
    // meanwhile loses nothing, and the results wait for the fact.
    bool heldAnswerCounted_ = false;
    bool resultsWaiting_ = false;
};

} // namespace game
