#pragma once

#include "engine/core/WallClock.h"
#include "engine/prefs/AnswerRecord.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"
#include "game/shared/StoredKeys.h"
#include "tests/game/screens/TitleScreenSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The page of facts' clock: the record's dates come before it.
constexpr std::int64_t kFactsDay = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kFactsNow = 1'800'000'000'000;

// The square of table x factor.
inline std::string factCell(int table, int factor) {
    return "Fact" + std::to_string(table) + "x" + std::to_string(factor);
}

// The title of a child who has seen the tutorial, with these answers in the
// store and the wall clock at kFactsNow.
struct Facts : Title {
    engine::FixedWallClock* clock = nullptr;
    explicit Facts(std::vector<engine::AnswerRow> rows = {})
        : Title([&rows](engine::MemoryPrefs& p) {
              p.setInt(game::StoredKeys::kTutorial, 1);
              for (const engine::AnswerRow& r : rows) p.addAnswer(r);
          }) {
        auto fixed = std::make_unique<engine::FixedWallClock>(kFactsNow);
        clock = fixed.get();
        engine.setWallClock(std::move(fixed));
    }
    void open() {
        tap("ReportCardButton");
        tap("FactsButton");
    }
    engine::Color colour(const std::string& name) { return find(name)->getComponent<engine::UIImage>()->color; }
    std::string focus() {
        const engine::UIButton* f = engine.ui().focused();
        return f ? f->gameObject().name() : "none";
    }
};

} // namespace testsupport
