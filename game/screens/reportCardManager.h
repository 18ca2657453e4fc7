#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/UIText.h"
#include "game/shared/StatisticsTable.h"

#include <array>
#include <cstdint>

namespace game {

// The report card: every table's all-time record, straight from the store.
// Row k-1 is always table k, whatever tables are selected.
class reportCardManager : public engine::Component, public StatisticsTable {
public:
    engine::Ref<engine::UIText> totalQuestionsAsked;
    std::array<float, kRows> perc{};
    std::int32_t totalQues = 0;

    void onStart() override;
    void reportCardWithText();
};

} // namespace game
