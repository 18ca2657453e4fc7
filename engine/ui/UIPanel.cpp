/*
 * Answers what the router asks of a panel: whether it shows, what lies in it, and which buttons it
 * names for going back and for the first focus.
 */
#include "engine/ui/UIPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRouter.h"

namespace engine {

void UIPanel::onAttach() { engine().ui().registerPanel(*this); }

void UIPanel::setBackButton(UIButton& button) {
    back_ = &button;
    backObject_ = button.gameObject().handle();
}

// The handle is asked before the pointer is given out, since the raw pointer dangles once the
// button's object is destroyed.
UIButton* UIPanel::backButton() const { return back_ && engine().isAlive(backObject_) ? back_ : nullptr; }

void UIPanel::setFirstFocus(UIButton& button) {
    first_ = &button;
    firstObject_ = button.gameObject().handle();
}

UIButton* UIPanel::firstFocus() const { return first_ && engine().isAlive(firstObject_) ? first_ : nullptr; }

bool UIPanel::shown() const {
    const GameObject& o = gameObject();
    return enabled() && o.activeInHierarchy() && !o.isPendingDestroy();
}

bool UIPanel::holds(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &gameObject()) return true;
    return false;
}

} // namespace engine
