#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Translate.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"
#include "game/quiz/Mastery.h"
#include "game/quiz/MixUps.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace game {

// The report card's page of facts: a square for each of the 156 facts,
// coloured by how well the child knows it, a line telling the pressed
// one's record, and under it the mix-ups: the most frequent of the last 30
// days, or the pressed fact's own. Filled from the answer record each time
// it is shown.
class FactGrid : public engine::Component {
public:
    // How a level looks, on the squares and in the legend. Blue to orange,
    // light and dark: a child or parent who tells red from green poorly still
    // tells these apart, and "learning" carries a mark besides its colour.
    struct Look {
        FactLevel level;
        const char* id; // in the names of the legend's objects
        engine::Color face;
        const char* mark; // drawn on the square, empty for none
        const char* name; // English, for tr()
    };
    static constexpr engine::Color kMarkColour{1, 1, 1, 1};
    static constexpr Look kLooks[5] = {
        {FactLevel::NotSeen, "NotSeen", {0.90f, 0.90f, 0.90f, 1}, "", engine::trLater("Not asked yet")},
        {FactLevel::Learning, "Learning", {0.80f, 0.33f, 0.0f, 1}, "!", engine::trLater("Learning")},
        {FactLevel::RightButSlow, "RightButSlow", {0.99f, 0.74f, 0.42f, 1}, "", engine::trLater("Right but slow")},
        {FactLevel::Fluent, "Fluent", {0.03f, 0.27f, 0.58f, 1}, "", engine::trLater("Fluent")},
        {FactLevel::Fading, "Fading", {0.50f, 0.72f, 0.90f, 1}, "", engine::trLater("Fading")},
    };
    static const Look& lookOf(FactLevel level);

    struct Cell {
        engine::Ref<engine::UIImage> face;
        engine::Ref<engine::UIText> mark;
    };
    // In fact order: Mastery::factIndex(table, factor).
    std::array<Cell, Mastery::kFacts> cells;
    engine::Ref<engine::UIText> line;

    // What the mix-ups' lines show: a heading, then a kind's name over the
    // mix-ups of that kind, the kind of the most frequent first. A kind's
    // name is bold and in the frame's purple, told apart from the heading.
    static constexpr engine::Color kKindColour{0.37f, 0.23f, 0.66f, 1};
    struct PanelLine {
        std::string text;
        bool kindName = false;
    };
    struct Panel {
        std::string heading;
        std::vector<PanelLine> lines;
    };
    static constexpr std::size_t kPanelLines = 7;
    engine::Ref<engine::UIText> panelHeading;
    std::array<engine::Ref<engine::UIText>, kPanelLines> panelLines;

    // Every square and the mix-ups of the last 30 days from the record as
    // of the wall clock's now; the line goes back to asking for a press.
    void refresh();
    // Shows the line of fact `index` as last refreshed, and the fact's
    // mix-ups in the record.
    void pick(int index);
    // A press on its square: the button's click, and the line.
    void press(int index);
    int picked() const { return picked_; }
    const std::array<FactSummary, Mastery::kFacts>& summaries() const { return summaries_; }

    // "7 × 8: 5 questions, 3 right first time, best 1.2 s, typical 2.0 s".
    static std::string lineFor(const FactSummary& fact);
    // The line before any square is pressed.
    static std::string hint();
    // Milliseconds as seconds with one decimal, rounded: "1.2".
    static std::string seconds(std::int32_t ms);
    // "Mix-ups, last 30 days" over lines such as "49 for 7 × 8, 3 times".
    static Panel recentPanel(const std::vector<MixUp>& mostFrequent);
    // "Mix-ups of 7 × 8" over lines such as "7 × 7 = 49, 3 times"; as many
    // as fit, then "and 2 more".
    static Panel factPanel(std::int32_t table, std::int32_t factor, const std::vector<MixUp>& mixUps);

private:
    void show(const Panel& panel);

    std::array<FactSummary, Mastery::kFacts> summaries_{};
    int picked_ = -1;
};

} // namespace game
