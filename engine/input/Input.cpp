/*
 * Axes and held keys are stored even while a modal panel shows and only their reading is masked,
 * so a key still down when it closes reads as held again.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

float Input::axis(std::string_view name) const {
    if (modalShown_) return 0.f;
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    axes_[std::string(name)] = std::clamp(value, -1.f, 1.f);
}

bool Input::keyHeld(Key key) const {
    if (modalShown_) return false;
    auto it = keys_.find(static_cast<int>(key));
    return it != keys_.end() && it->second;
}

void Input::setKeyHeld(Key key, bool held) { keys_[static_cast<int>(key)] = held; }

void Input::setWindowAway(bool away) {
    // Repeated reports of the same state add nothing: away, away, back, away counts two.
    if (away && !windowAway_) ++windowDepartures_;
    windowAway_ = away;
}

} // namespace engine
