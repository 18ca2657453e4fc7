#pragma once

#include "engine/core/Engine.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"

#include <string>

namespace game {

// The grown-ups' corner of the title screen. A sum a child of this game is
// not yet expected to do in its head guards a panel with the settings that
// are the parents' to choose (whether adverts show: "adsOff"; the play
// settings "noRepeats", "calmPlay" and "gameLength") and a way to save a
// report of the child's record.
class parentsArea : public engine::Component {
public:
    engine::GameObject* check = nullptr;    // the sum and its number pad
    engine::GameObject* settings = nullptr; // the parents' panel
    engine::UIText* question = nullptr;
    engine::UIText* entry = nullptr;
    // The adverts switch: its picture shows the state, its label says it.
    engine::UIImage* advertsSwitch = nullptr;
    engine::SpriteRef switchOn, switchOff;
    engine::UIText* advertsCaption = nullptr;
    // The play settings, each stored the moment it is pressed and said in
    // words beside its control like the adverts.
    engine::UIImage* repeatsSwitch = nullptr;
    engine::UIText* repeatsCaption = nullptr;
    engine::UIImage* calmSwitch = nullptr;
    engine::UIText* calmCaption = nullptr;
    engine::UIText* lengthCaption = nullptr;
    // Where the last report went, or why it could not be saved.
    engine::UIText* reportLine = nullptr;

    static constexpr std::size_t kMaxDigits = 3;

    void openCheck();
    void closeCheck();
    void digit(int d);
    void erase();
    // A right answer swaps the sum for the parents' panel; a wrong one asks a new sum.
    void submit();
    void toggleAdverts();
    void toggleNoRepeats();
    void toggleCalmPlay();
    // Drawn for each game, then always 10, 15, 20, and round again.
    void nextGameLength();
    // Saves the report through the program's ReportSaving and tells where.
    void saveReport();
    void closeSettings();

    int answer() const { return first_ + second_; }

private:
    void newSum();
    void showAdvertsState();
    void showPlaySettings();

    int first_ = 0;
    int second_ = 0;
    std::string typed_;
};

} // namespace game
