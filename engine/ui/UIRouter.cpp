#include "engine/ui/UIRouter.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace engine {

namespace {

bool reachable(UIButton& b) {
    GameObject& obj = b.gameObject();
    return b.enabled() && b.interactable && obj.activeInHierarchy() && !obj.isPendingDestroy();
}

// Pressable now, and inside the modal panel when one shows.
bool inScope(UIButton& b, const UIPanel* modal) { return reachable(b) && (!modal || modal->holds(b.gameObject())); }

std::optional<Vec2> direction(Key key) {
    switch (key) {
    case Key::Left:
    case Key::DpadLeft: return Vec2{-1, 0};
    case Key::Right:
    case Key::DpadRight: return Vec2{1, 0};
    case Key::Up:
    case Key::DpadUp: return Vec2{0, -1};
    case Key::Down:
    case Key::DpadDown: return Vec2{0, 1};
    default: return std::nullopt;
    }
}

Vec2 centre(UIButton& b) {
    const Rect r = b.rect().screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void press(UIButton& b) {
    b.pointerDown();
    b.pointerUp(true);
}

} // namespace

void UIRouter::registerPanel(UIPanel& panel) { panels_.push_back({&panel, panel.gameObject().handle()}); }

UIPanel* UIRouter::topmostModal() const {
    std::erase_if(panels_, [&](const Panel& p) { return !engine_.isAlive(p.object); });
    UIPanel* top = nullptr;
    for (const Panel& p : panels_)
        if (p.panel->modal && p.panel->shown() &&
            (!top || p.panel->gameObject().creationOrder() > top->gameObject().creationOrder()))
            top = p.panel;
    return top;
}

UIButton* UIRouter::focused() const {
    if (!focus_ || !engine_.isAlive(focusObject_) || focus_->gameObject().showings() != focusShowing_) return nullptr;
    return inScope(*focus_, topmostModal()) ? focus_ : nullptr;
}

void UIRouter::setFocus(UIButton& button) {
    focus_ = &button;
    focusObject_ = button.gameObject().handle();
    focusShowing_ = button.gameObject().showings();
}

void UIRouter::moveShownFocus(UIButton& button) {
    if (focused()) setFocus(button);
}

namespace {

bool inBeam(UIButton& from, UIButton& to, Vec2 dir) {
    const Rect a = from.rect().screenRect(), b = to.rect().screenRect();
    if (dir.x != 0) return a.y < b.y + b.height && b.y < a.y + a.height;
    return a.x < b.x + b.width && b.x < a.x + a.width;
}
} // namespace

bool UIRouter::moveFocus(Vec2 dir) {
    const UIPanel* modal = topmostModal();
    if (!modal && std::none_of(panels_.begin(), panels_.end(), [](const Panel& p) {
            return p.panel->keyboardFocus && p.panel->shown();
        }))
        return false;
    UIButton* from = focused();
    if (!from) {
        // A panel may say where its focus starts: the topmost modal one, or
        // else a shown panel that opted into the focus.
        for (const Panel& p : panels_) {
            const bool inCharge = modal ? p.panel == modal : p.panel->keyboardFocus && p.panel->shown();
            UIButton* first = inCharge ? p.panel->firstFocus() : nullptr;
            if (first && reachable(*first) && inScope(*first, modal)) {
                setFocus(*first);
                return true;
            }
        }
    }
    // Lower is better: outside the arrow's beam, then the squared distance
    // (or, for the first arrow, reading order).
    UIButton* best = nullptr;
    std::pair<bool, float> bestScore{true, std::numeric_limits<float>::max()};
    for (UIButton* b : engine_.buttons()) {
        if (b == from || !inScope(*b, modal)) continue;
        const Vec2 c = centre(*b);
        std::pair<bool, float> score;
        if (from) {
            const Vec2 d{c.x - centre(*from).x, c.y - centre(*from).y};
            if (d.x * dir.x + d.y * dir.y <= 0) continue;
            // A button in the beam of the arrow (its rectangle overlaps the
            // focused one's across the arrow) goes before any outside it,
            // however near: Right from a button in a row goes on along the
            // row, not up to a nearer one above it.
            score = {!inBeam(*from, *b, dir), d.x * d.x + d.y * d.y};
        } else {
            // The first arrow starts where a reader does: top row, leftmost.
            score = {false, c.y * 1e5f + c.x};
        }
        if (!best || score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) setFocus(*best);
    return true;
}

void UIRouter::pressKey(Key key) {
    if (auto dir = direction(key); dir && moveFocus(*dir)) return;
    if (key == Key::Enter || key == Key::GamepadA) {
        if (UIButton* f = focused()) {
            press(*f);
            return;
        }
    }
    UIPanel* modal = topmostModal();
    if (modal && (key == Key::Escape || key == Key::GamepadB)) {
        if (UIButton* back = modal->backButton(); back && reachable(*back)) {
            press(*back);
            return;
        }
        if (modal->onBack) {
            // The callback may close or destroy the panel.
            const auto onBack = modal->onBack;
            onBack();
            return;
        }
    }
    const auto& buttons = engine_.buttons();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        UIButton* b = *it;
        if (!inScope(*b, modal) || std::find(b->shortcuts.begin(), b->shortcuts.end(), key) == b->shortcuts.end())
            continue;
        press(*b);
        break;
    }
}

void UIRouter::routePointer(const PointerEvent& e) {
    const UIPanel* modal = topmostModal();
    if (e.kind == PointerEvent::Kind::Down) {
        // Down again without an up: its release was lost (let go outside
        // the window, a dropped touch). Its press ends here, without a
        // click, or the next release would end it instead of this one.
        if (auto held = std::find_if(pressed_.begin(), pressed_.end(),
                                     [&](const Pressed& p) { return p.pointer == e.pointer; });
            held != pressed_.end()) {
            const Pressed p = *held;
            pressed_.erase(held);
            if (engine_.isAlive(p.object)) p.button->pointerUp(false);
        }
        // Later buttons draw on top, so search from the back; under a modal
        // panel a press that misses its buttons reaches nothing.
        const auto& buttons = engine_.buttons();
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            UIButton* b = *it;
            if (!inScope(*b, modal) || !b->covers(e.position)) continue;
            pressed_.push_back({e.pointer, b, b->gameObject().handle()});
            b->pointerDown();
            break;
        }
        return;
    }
    auto it = std::find_if(pressed_.begin(), pressed_.end(), [&](const Pressed& p) { return p.pointer == e.pointer; });
    if (it == pressed_.end()) return;
    const Pressed p = *it;
    pressed_.erase(it);
    if (!engine_.isAlive(p.object)) return;
    // A button a modal panel now covers is let go without a click.
    const bool over = p.button->gameObject().activeInHierarchy() &&
                      (!modal || modal->holds(p.button->gameObject())) &&
                      p.button->covers(e.position);
    p.button->pointerUp(over);
}

void UIRouter::route(Input& input) {
    // Each press may open or close a panel, so each one looks again.
    for (Key key : input.takeKeyPresses()) pressKey(key);
    for (const PointerEvent& e : input.takePointerEvents()) routePointer(e);
    input.setModalShown(topmostModal() != nullptr);
}

} // namespace engine
