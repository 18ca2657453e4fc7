#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/render/UIButton.h"

#include <algorithm>

namespace engine {

float Input::axis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    axes_[std::string(name)] = std::clamp(value, -1.f, 1.f);
}

bool Input::keyHeld(Key key) const {
    auto it = keys_.find(static_cast<int>(key));
    return it != keys_.end() && it->second;
}

void Input::setKeyHeld(Key key, bool held) { keys_[static_cast<int>(key)] = held; }

namespace {

bool reachable(UIButton& b) {
    GameObject& obj = b.gameObject();
    return b.enabled() && b.interactable && obj.activeInHierarchy() && !obj.isPendingDestroy();
}

} // namespace

void Input::routePointers(Engine& engine) {
    auto presses = std::move(keyPresses_);
    keyPresses_.clear();
    for (Key key : presses) {
        const auto& buttons = engine.buttons();
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            UIButton* b = *it;
            if (!reachable(*b) || std::find(b->shortcuts.begin(), b->shortcuts.end(), key) == b->shortcuts.end())
                continue;
            b->pointerDown();
            b->pointerUp(true);
            break;
        }
    }
    auto events = std::move(pointerEvents_);
    pointerEvents_.clear();
    for (const PointerEvent& e : events) {
        if (e.kind == PointerEvent::Kind::Down) {
            // Later buttons draw on top, so search from the back.
            const auto& buttons = engine.buttons();
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
                UIButton* b = *it;
                if (!reachable(*b) || !b->rect().screenRect().contains(e.position)) continue;
                pressed_.push_back({e.pointer, b, b->gameObject().handle()});
                b->pointerDown();
                break;
            }
        } else {
            auto it = std::find_if(pressed_.begin(), pressed_.end(),
                                   [&](const Pressed& p) { return p.pointer == e.pointer; });
            if (it == pressed_.end()) continue;
            const Pressed p = *it;
            pressed_.erase(it);
            if (!engine.isAlive(p.object)) continue;
            const bool over = p.button->gameObject().activeInHierarchy() &&
                              p.button->rect().screenRect().contains(e.position);
            p.button->pointerUp(over);
        }
    }
}

} // namespace engine
