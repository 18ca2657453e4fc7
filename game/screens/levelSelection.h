#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/UIText.h"
#include "engine/ui/UIButton.h"

#include <array>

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

private:
    bool isInList = false;
    // The game was asked for: the tables it starts with stay as they were
    // for the rest of the frame the screen still has.
    bool leaving_ = false;

    void tableButton(int table);
    void showPicture(int element, const engine::SpriteRef& picture);
    void keepDistinct();
};

} // namespace game
