#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"

#include <array>
#include <vector>

namespace game {

// The table selection screen: twelve table buttons that switch their table
// in and out of the program's selected tables, a select-all / deselect-all
// button, start (only with a table chosen) and back. Entering the screen
// forgets whatever an earlier visit or game selected.
class levelSelection : public engine::Component {
public:
    // The picture of a table that is not selected must be named
    // kOffPictureName: a button's state is read from its picture's name.
    static constexpr const char* kOffPictureName = "deselectedButton";

    engine::SpriteRef OffButton;
    engine::SpriteRef OnButton;
    // Element k-1 is the button of table k.
    std::array<engine::Ref<engine::GameObject>, 12> numbers;
    // True after the select-all button last selected everything.
    bool activateAllQuestions = false;
    engine::Ref<engine::UIText> selectTableText;
    engine::Ref<engine::GameObject> selectATimeTable;
    // The pop-up's own button: a keyboard player's focus moves onto it when
    // the pop-up shows, so Enter closes it rather than pressing what had the
    // focus before.
    engine::Ref<engine::UIButton> closePopupButton;

    // The strategy sets' panel (modal), its line that asks for tables when
    // the turn-arounds are picked with none, and the button that opens it,
    // where a keyboard player's focus goes back to.
    engine::Ref<engine::GameObject> setsPanel;
    engine::Ref<engine::UIText> setsNote;
    engine::Ref<engine::UIButton> setsButton;

    void onCreate() override;

    void one();
    void two();
    void three();
    void four();
    void five();
    void six();
    void seven();
    void eight();
    void nine();
    void ten();
    void eleven();
    void twelve();

    void selectTablesAll();
    void letsPlay();
    void previousPage();
    void closeAtLeastOneTable();
    void buttonSound();
    void addRemoveNumber(int number);

    // "Practise my tricky ones", shown only when some fact is due.
    engine::Ref<engine::GameObject> practiseButton;
    void practiseTrickyOnes();

    void openSets();
    void closeSets();
    // Lights the tables of strategySets()[index] and hands the game its
    // facts and tip; a table or select-all press afterwards ends the set.
    void pickSet(int index);

private:
    bool isInList = false;
    // The game was asked for: the tables it starts with stay as they were
    // for the rest of the frame the screen still has.
    bool leaving_ = false;

    void tableButton(int table);
    void showPicture(int element, const engine::SpriteRef& picture);
    void keepDistinct();
    void endSet();
    void hideSets();

    // A set is lit; `ownTables_` are the tables the child had picked before
    // it, which turn-arounds picked next turn round (not the set's).
    bool setOn_ = false;
    std::vector<int> ownTables_;
};

} // namespace game
