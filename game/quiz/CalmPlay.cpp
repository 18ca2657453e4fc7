#include "game/quiz/CalmPlay.h"

#include "engine/core/Math.h"
#include "engine/core/Translate.h"
#include "engine/render/SpriteRenderer.h"
#include "game/quiz/GameManager.h"
#include "game/shared/StoredKeys.h"

#include <cmath>
#include <string>

namespace game {

using namespace engine;

namespace {
constexpr float kTwoPi = 6.2831853f;
// The glow swells and shrinks a little, once a second or so: a still
// highlight is easy to miss among the bright boxes.
constexpr float kGlowPulse = 0.05f;
constexpr float kGlowPulsesPerSecond = 1.2f;
} // namespace

bool CalmPlay::switchedOn(Engine& engine) { return engine.prefs().getInt(StoredKeys::kCalmPlay) == 1; }

void CalmPlay::onStart() {
    on_ = switchedOn(engine());
    for (auto& g : glows)
        if (g) g->setActive(false);
    if (factPlate) factPlate->setActive(false);
}

void CalmPlay::onFrame() {
    GameState& s = engine().state<GameState>();
    // Made after the game controller, so this runs in the frame that sets up
    // the next question: the fact goes as the question comes, with no frame
    // of empty boxes between.
    if (waitingForQuestion_ && !s.newQuestion) {
        waitingForQuestion_ = false;
        if (factPlate) factPlate->setActive(false);
    }
    const float pulse = 1.f + kGlowPulse * std::sin(kTwoPi * kGlowPulsesPerSecond * float(engine().time()));
    for (auto& g : glows)
        if (g && g->activeSelf()) g->setLocalScale({pulse, pulse, 1});
}

bool CalmPlay::wrongAnswer(int slot) {
    if (!on_ || !game || slot < 0 || slot > 3) return false;
    ++wrongTries_;
    if (GameObject* box = game->answerBoxes[std::size_t(slot)].get()) gameObject().startRoutine(wobble(box));
    // One slip is a slip; two at the same question is a child who needs the answer shown.
    if (wrongTries_ >= 2) glow(engine().state<GameState>().correctBoxPos);
    return true;
}

bool CalmPlay::holdNextQuestion() {
    if (!on_) return false;
    glow(-1);
    const bool hadWrongTry = wrongTries_ > 0;
    wrongTries_ = 0;
    if (!hadWrongTry || !game) return false;
    gameObject().startRoutine(showFact());
    return true;
}

void CalmPlay::glow(int slot) {
    for (int s = 0; s < 4; ++s)
        if (GameObject* g = glows[std::size_t(s)].get()) g->setActive(s == slot);
}

// A quick shake that dies away, turning the box about its middle: the box's
// position belongs to its bump, which runs at the same time.
Routine CalmPlay::wobble(Ref<GameObject> box) {
    float elapsed = 0;
    while (box && elapsed < kWobbleSeconds) {
        const float fade = 1.f - elapsed / kWobbleSeconds;
        const float angle = kWobbleDegrees * fade * std::sin(kTwoPi * kWobblesPerSecond * elapsed);
        box->setLocalEulerAngles({0, 0, angle});
        elapsed += engine().deltaTime();
        co_await nextFrame();
    }
    if (box) box->setLocalEulerAngles({0, 0, 0});
}

Routine CalmPlay::showFact() {
    GameState& s = engine().state<GameState>();
    const int table = game->question[0];
    const int factor = game->question[1];
    // TRANSLATORS: a whole times-table fact, shown after it was found, e.g. "7 × 8 = 56".
    if (factText) factText->text = trFormat("%s × %s = %s", std::to_string(table), std::to_string(factor),
                                            std::to_string(table * factor));
    if (factPlate) factPlate->setActive(true);
    showingFact_ = true;
    // Nothing is judged while the fact shows, and the empty boxes say so.
    s.correctBoxPos = GameState::kNoQuestion;
    blankAnswerBoxes();
    co_await wait(kFactSeconds);
    showingFact_ = false;
    waitingForQuestion_ = true;
    s.newQuestion = true;
}

void CalmPlay::blankAnswerBoxes() {
    for (const auto& box : game->answerBoxes) {
        if (!box) continue;
        for (const char* place : {"one", "two", "three"})
            if (GameObject* p = box->findChild(place))
                if (auto* sr = p->getComponent<SpriteRenderer>()) sr->sprite = game->blankBox;
    }
}

} // namespace game
