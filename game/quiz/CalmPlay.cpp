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

bool CalmPlay::teachesFacts(Engine& engine) { return switchedOn(engine) || engine.state<GameState>().rematch; }

void CalmPlay::onStart() {
    on_ = switchedOn(engine());
    teaches_ = teachesFacts(engine());
    for (auto& g : glows)
        if (g) g->setActive(false);
    if (factPlate) factPlate->setActive(false);
}

void CalmPlay::onFrame() {
    if (!teaches_) return;
    endFactWhenDue();
    if (!on_) return;
    wobbleBoxes();
    const float pulse = 1.f + kGlowPulse * std::sin(kTwoPi * kGlowPulsesPerSecond * float(engine().time()));
    for (auto& g : glows)
        if (g && g->activeSelf()) g->setLocalScale({pulse, pulse, 1});
}

bool CalmPlay::wrongAnswer(int slot) {
    if (!teaches_ || slot < 0 || slot > 3) return false;
    ++wrongTries_;
    if (!on_) return false;
    wobbled_[std::size_t(slot)] = 0;
    // One slip is a slip; two at the same question is a child who needs the answer shown.
    if (wrongTries_ >= 2) glow(engine().state<GameState>().correctBoxPos);
    return true;
}

bool CalmPlay::holdNextQuestion() {
    if (!teaches_) return false;
    glow(-1);
    const bool hadWrongTry = wrongTries_ > 0;
    wrongTries_ = 0;
    if (!hadWrongTry || !game) return false;
    startFact();
    return true;
}

void CalmPlay::glow(int slot) {
    for (int s = 0; s < 4; ++s)
        if (GameObject* g = glows[std::size_t(s)].get()) g->setActive(s == slot);
}

// A quick shake that dies away, turning the box about its middle: the box's
// position belongs to its bump, which runs at the same time.
void CalmPlay::wobbleBoxes() {
    for (int s = 0; s < 4; ++s) {
        float& t = wobbled_[std::size_t(s)];
        if (t < 0) continue;
        GameObject* box = game ? game->answerBoxes[std::size_t(s)].get() : nullptr;
        if (!box) continue;
        if (t >= kWobbleSeconds) {
            box->setLocalEulerAngles({0, 0, 0});
            t = -1;
            continue;
        }
        const float fade = 1.f - t / kWobbleSeconds;
        box->setLocalEulerAngles({0, 0, kWobbleDegrees * fade * std::sin(kTwoPi * kWobblesPerSecond * t)});
        t += engine().deltaTime();
    }
}

void CalmPlay::startFact() {
    GameState& s = engine().state<GameState>();
    const int table = game->question[0];
    const int factor = game->question[1];
    const std::string a = std::to_string(table), b = std::to_string(factor), product = std::to_string(table * factor);
    // TRANSLATORS: a whole times-table fact, shown once it was found, e.g. "7 × 8 = 56".
    if (factText) factText->text = trFormat("%s × %s = %s", a, b, product);
    if (factPlate) factPlate->setActive(true);
    showingFact_ = true;
    factEndsMicros_ = engine().timeMicros() + std::int64_t(kFactSeconds * 1e6f);
    // Nothing is judged while the fact shows, and the empty boxes say so.
    s.correctBoxPos = GameState::kNoQuestion;
    blankAnswerBoxes();
}

void CalmPlay::endFactWhenDue() {
    GameState& s = engine().state<GameState>();
    // After the game controller in each frame: the fact goes in the frame
    // that sets up the next question, with no frame of empty boxes between.
    if (waitingForQuestion_ && !s.newQuestion) {
        waitingForQuestion_ = false;
        if (factPlate) factPlate->setActive(false);
    }
    if (!showingFact_ || engine().timeMicros() < factEndsMicros_) return;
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
