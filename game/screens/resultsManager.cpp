#include "game/screens/resultsManager.h"

#include "engine/core/Translate.h"
#include "engine/prefs/PrefsStore.h"
#include "game/quiz/GameManager.h"
#include "game/quiz/Rematch.h"
#include "game/quiz/ResultsWords.h"
#include "game/shared/GameState.h"

#include <cmath>

namespace game {

float resultsManager::roundedPercentage(int c, int a) {
    // In single precision throughout, as the percentage has always been
    // worked out: the quotient, then times 100, each rounded to a float.
    const float quotient = static_cast<float>(c) / static_cast<float>(a);
    const float x = quotient * 100.f;
    return std::nearbyint(x); // the default rounding mode: halves go to even
}

std::string resultsManager::percentageText(float rounded) {
    // TRANSLATORS: a score, e.g. "75%".
    return engine::trFormat("%s%%", std::to_string(static_cast<long long>(rounded)));
}

void resultsManager::onStart() {
    theGamMan.reset(engine().findComponent<GameManager>());
    // The game's last answer is in the schedule by now: the panel shows as
    // that answer is counted.
    if (practiseButton) practiseButton->setActive(Rematch::offered(engine()));
    if (!theGamMan) return;
    if (words)
        words->text =
            ResultsWords::choose(engine().prefs().answers(), theGamMan->firstRowOfGame(), engine().wallClock().nowMs())
                .text;
    const auto& tables = engine().state<GameState>().timeTables;
    for (std::size_t i = 0; i < tables.size() && i < std::size_t(kRows); ++i) {
        const int t = tables[i];
        if (t < 1 || t > 12) continue;
        const int c = theGamMan->correctCounter[std::size_t(t - 1)];
        const int a = theGamMan->questionCounter[std::size_t(t - 1)];
        auto set = [](engine::Ref<engine::UIText>& label, std::string text) {
            if (label) label->text = std::move(text);
        };
        set(timeTable[i], engine::trFormat("%sX:", std::to_string(t)));
        set(numCorrect[i], engine::trFormat("%s/ ", std::to_string(c)));
        set(quesAsked[i], engine::trFormat("%s = ", std::to_string(a)));
        if (a != 0) {
            perc = roundedPercentage(c, a);
            set(Percentage[i], percentageText(perc));
        } else {
            perc = 0;
            set(Percentage[i], engine::tr("-"));
        }
    }
}

} // namespace game
