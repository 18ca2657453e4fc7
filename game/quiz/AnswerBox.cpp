#include "game/quiz/AnswerBox.h"

#include "engine/physics/Collider.h"

namespace game {

using namespace engine;

namespace {
constexpr const char* kSlotNames[4] = {"AnswerBox_1", "AnswerBox_2", "AnswerBox_3", "AnswerBox_4"};
}

int AnswerBox::slotOf(std::string_view name) {
    for (int s = 0; s < 4; ++s)
        if (name == kSlotNames[s]) return s;
    return -1;
}

const char* AnswerBox::nameOfSlot(int slot) { return slot >= 0 && slot < 4 ? kSlotNames[slot] : ""; }

void AnswerBox::onStart() {
    audioPlay.reset(engine().findComponent<AudioManager>());
    theGamMan.reset(engine().findComponent<GameManager>());
    isMoving = false;
}

void AnswerBox::onTriggerBegin(Collider& other) {
    const bool byPlayer = other.gameObject().tag() == "Player";
    if (byPlayer && AudioManager::effectsOn(engine()) && audioPlay) audioPlay->Play("box");
    if (const int slot = slotOf(gameObject().name()); slot >= 0) thePosEn = slot;
    if (byPlayer && !isMoving) gameObject().startRoutine(MoveToPosition(1, 0.5f));
}

Routine AnswerBox::MoveToPosition(float dist, float time) {
    isMoving = true;
    float elapsedTime = 0;
    const Vec3 startingPos = gameObject().position();
    GameState& s = engine().state<GameState>();
    // With no question on show there is nothing to judge: the box bumps,
    // but it is neither right nor wrong. Nor once the game is over: the
    // results panel stands in front of the boxes, and an answer counted
    // behind it would empty the panel's columns with nothing to refill them.
    const bool gameOver = theGamMan && theGamMan->gameOverScreen && theGamMan->gameOverScreen->activeInHierarchy();
    const bool questionOnShow = s.correctBoxPos >= 0 && s.correctBoxPos < 4 && !gameOver;
    const bool right = gameObject().name() == nameOfSlot(s.correctBoxPos);
    if (questionOnShow && theGamMan) theGamMan->answerJudged(thePosEn, startingPos.x, right);
    if (questionOnShow && right) {
        if (theGamMan) theGamMan->spawnAGoldCoin(thePosEn);
        if (!theGamMan || !theGamMan->holdNextQuestion()) s.newQuestion = true;
    } else if (questionOnShow) {
        if (theGamMan) theGamMan->spawnAMonster(thePosEn);
        s.zombieSpawned = true;
    }
    while (elapsedTime < time) {
        gameObject().setPosition(lerp(startingPos, startingPos + Vec3{0, dist, 0}, elapsedTime / time));
        elapsedTime += engine().deltaTime();
        co_await nextFrame();
    }
    elapsedTime = 0;
    while (elapsedTime < time) {
        gameObject().setPosition(lerp(gameObject().position(), startingPos, elapsedTime / time));
        elapsedTime += engine().deltaTime() * 0.5f;
        co_await nextFrame();
    }
    isMoving = false;
}

} // namespace game
