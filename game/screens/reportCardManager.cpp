#include "game/screens/reportCardManager.h"

#include "engine/core/Translate.h"
#include "game/screens/resultsManager.h"
#include "game/shared/StoredKeys.h"

namespace game {

void reportCardManager::onStart() { reportCardWithText(); }

void reportCardManager::reportCardWithText() {
    engine::PrefsStore& store = engine().prefs();
    auto set = [](engine::Ref<engine::UIText>& label, std::string text) {
        if (label) label->text = std::move(text);
    };
    const auto count = [&store](const std::string& key) { return std::to_string(store.getInt(key)); };
    // TRANSLATORS: a row of the statistics reads "7X:", "3/ ", "4 = ", "75%",
    // one label a column: the table, its right answers, its questions, the score.
    for (int k = 1; k <= kRows; ++k) set(timeTable[std::size_t(k - 1)], engine::trFormat("%sX:", std::to_string(k)));
    for (int k = 1; k <= kRows; ++k)
        set(numCorrect[std::size_t(k - 1)], engine::trFormat("%s/ ", count(StoredKeys::corr(k))));
    for (int k = 1; k <= kRows; ++k)
        set(quesAsked[std::size_t(k - 1)], engine::trFormat("%s = ", count(StoredKeys::totQues(k))));
    for (int k = 1; k <= kRows; ++k) {
        const int a = store.getInt(StoredKeys::totQues(k));
        // A table never asked keeps 0: there is nothing to divide by.
        perc[std::size_t(k - 1)] = a != 0 ? resultsManager::roundedPercentage(store.getInt(StoredKeys::corr(k)), a) : 0.f;
    }
    // TRANSLATORS: the score of a table never asked.
    const std::string noScore = engine::tr("-");
    for (int k = 1; k <= kRows; ++k)
        set(Percentage[std::size_t(k - 1)], store.getInt(StoredKeys::totQues(k)) != 0
                                                 ? resultsManager::percentageText(perc[std::size_t(k - 1)])
                                                 : noScore);
    // Summed in 64 bits: twelve large stored counts must not wrap the total.
    long long sum = 0;
    for (int k = 1; k <= kRows; ++k) sum += store.getInt(StoredKeys::totQues(k));
    totalQues = static_cast<std::int32_t>(sum);
    set(totalQuestionsAsked, engine::trFormat("Total Questions: %s", std::to_string(sum)));
}

} // namespace game
