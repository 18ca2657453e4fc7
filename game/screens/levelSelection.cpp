#include "game/screens/levelSelection.h"

#include "engine/core/Translate.h"
#include "engine/input/Input.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIRouter.h"
#include "game/quiz/Rematch.h"
#include "game/quiz/StrategySets.h"
#include "game/shared/AudioManager.h"
#include "game/shared/GameState.h"

#include <algorithm>

namespace game {

namespace {
std::vector<int>& selected(engine::Engine& engine) { return engine.state<GameState>().timeTables; }
} // namespace

// At build, not at start: the screen's components start only after the
// input of its first frame, and a press then must already find the last
// visit's tables gone.
void levelSelection::onCreate() {
    isInList = false;
    selected(engine()).clear();
    // A set played last time is forgotten with its tables: "New tables"
    // starts from nothing.
    endSet();
}

void levelSelection::endSet() {
    GameState& s = engine().state<GameState>();
    s.onlyFacts.clear();
    s.tip.clear();
    s.rematch = false;
    setOn_ = false;
}

void levelSelection::buttonSound() { AudioManager::playEffect(engine(), "button"); }

void levelSelection::showPicture(int element, const engine::SpriteRef& picture) {
    engine::GameObject* button = numbers[std::size_t(element)].get();
    if (!button) return;
    if (auto* image = button->getComponent<engine::UIImage>()) image->sprite = picture;
}

// The picture, not the list, says which way a press flips the button, so a
// list changed behind the screen's back cannot leave a button stuck.
void levelSelection::tableButton(int table) {
    if (leaving_) return;
    buttonSound();
    endSet();
    if (engine::GameObject* button = numbers[std::size_t(table - 1)].get())
        if (auto* image = button->getComponent<engine::UIImage>())
            image->sprite = image->spriteName() == kOffPictureName ? OnButton : OffButton;
    addRemoveNumber(table);
}

void levelSelection::one() { tableButton(1); }
void levelSelection::two() { tableButton(2); }
void levelSelection::three() { tableButton(3); }
void levelSelection::four() { tableButton(4); }
void levelSelection::five() { tableButton(5); }
void levelSelection::six() { tableButton(6); }
void levelSelection::seven() { tableButton(7); }
void levelSelection::eight() { tableButton(8); }
void levelSelection::nine() { tableButton(9); }
void levelSelection::ten() { tableButton(10); }
void levelSelection::eleven() { tableButton(11); }
void levelSelection::twelve() { tableButton(12); }

// Duplicates go, each value staying where it first occurred.
void levelSelection::keepDistinct() {
    std::vector<int>& list = selected(engine());
    std::vector<int> distinct;
    for (int t : list)
        if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
    list = std::move(distinct);
}

void levelSelection::addRemoveNumber(int number) {
    isInList = false;
    keepDistinct();
    std::vector<int>& list = selected(engine());
    auto at = list.begin();
    for (; at != list.end(); ++at)
        if (*at == number) {
            isInList = true;
            break;
        }
    if (isInList)
        list.erase(at);
    else
        list.push_back(number);
    isInList = false;
}

void levelSelection::selectTablesAll() {
    if (leaving_) return;
    buttonSound();
    endSet();
    std::vector<int>& list = selected(engine());
    if (activateAllQuestions) {
        activateAllQuestions = false;
        if (selectTableText) selectTableText->text = engine::tr("SELECT ALL TABLES");
        for (int e = 0; e < 12; ++e) showPicture(e, OffButton);
        list.clear();
    } else {
        if (selectTableText) selectTableText->text = engine::tr("DESELECT ALL TABLES");
        activateAllQuestions = true;
        for (int e = 0; e < 12; ++e) showPicture(e, OnButton);
        list.clear();
        for (int t = 1; t <= 12; ++t) list.push_back(t);
    }
}

void levelSelection::letsPlay() {
    buttonSound();
    keepDistinct();
    if (!selected(engine()).empty()) {
        // A press handled after this one in the same frame (another finger,
        // a key) must not empty the list the game is about to start with.
        leaving_ = true;
        engine().loadScreen(engine().currentScreen() + 1);
    }
    else if (selectATimeTable) {
        selectATimeTable->setActive(true);
        if (engine::UIButton* close = closePopupButton.get()) engine().ui().moveShownFocus(*close);
    }
}

void levelSelection::practiseTrickyOnes() {
    if (leaving_) return;
    buttonSound();
    // The tables it asks are the due facts' own, whatever is lit here.
    if (!Rematch::prepare(engine())) return;
    leaving_ = true;
    engine().loadScreen(engine().currentScreen() + 1);
}

void levelSelection::previousPage() {
    buttonSound();
    if (engine().currentScreen() > 0) engine().loadScreen(engine().currentScreen() - 1);
}

void levelSelection::closeAtLeastOneTable() {
    if (selectATimeTable) selectATimeTable->setActive(false);
}

// ------------------------------------------------------------ strategy sets

void levelSelection::openSets() {
    if (leaving_ || !setsPanel) return;
    buttonSound();
    if (setsNote) setsNote->text.clear();
    // A keyboard player's first arrow lands on the first set (the panel's
    // first focus).
    setsPanel->setActive(true);
}

void levelSelection::closeSets() {
    buttonSound();
    hideSets();
}

// A ring on the panel goes back to the button that opened it: moved while
// the panel still shows, since a ring on a hidden button is gone for good.
void levelSelection::hideSets() {
    if (engine::UIButton* back = setsButton.get()) engine().ui().moveShownFocus(*back);
    if (setsPanel) setsPanel->setActive(false);
}

void levelSelection::pickSet(int index) {
    if (leaving_ || index < 0 || index >= kStrategySetCount) return;
    buttonSound();
    keepDistinct();
    std::vector<int>& list = selected(engine());
    // One set after another still turns round the child's own tables.
    if (!setOn_) ownTables_ = list;
    const StrategySet& set = strategySets()[std::size_t(index)];
    SetChoice choice = chooseSet(set, ownTables_);
    if (choice.tables.empty()) {
        // Turn-arounds of nothing: the panel stays, asking for tables.
        if (setsNote) setsNote->text = engine::tr("Pick your times tables first!");
        return;
    }
    for (int t = 1; t <= 12; ++t)
        showPicture(t - 1, std::find(choice.tables.begin(), choice.tables.end(), t) != choice.tables.end() ? OnButton
                                                                                                          : OffButton);
    list = std::move(choice.tables);
    GameState& s = engine().state<GameState>();
    s.onlyFacts = std::move(choice.onlyFacts);
    s.tip = engine::tr(set.tip);
    setOn_ = true;
    hideSets();
}

} // namespace game
