/*
 * Finds a screen's buttons by object name and queues pointer events at their middles, so a test
 * drives the game through its input path instead of calling game code directly.
 */
#pragma once

#include "../quiz/QuizTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/PlayField.h"

#include <stdexcept>
#include <string>

namespace testsupport {

// The real game screen's controls, pressed the way a finger presses them.

inline engine::UIButton& buttonNamed(engine::Engine& e, const std::string& name) {
    // A name match alone is not enough: an object without a UIButton is passed over, and the first
    // match in object order wins.
    for (engine::GameObject* o : e.objectsInOrder())
        if (o->name() == name)
            if (auto* b = o->getComponent<engine::UIButton>()) return *b;
    throw std::runtime_error("no button " + name);
}
inline engine::Vec2 middleOf(engine::UIButton& b) {
    const engine::Rect r = b.rect().screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}
inline void fingerDown(engine::Engine& e, const std::string& button, int finger = 0) {
    e.input().pushPointer({engine::PointerEvent::Kind::Down, finger, middleOf(buttonNamed(e, button))});
}
// The button is looked up again, so the release lands where it is now and throws if it has gone.
inline void fingerUp(engine::Engine& e, const std::string& button, int finger = 0) {
    e.input().pushPointer({engine::PointerEvent::Kind::Up, finger, middleOf(buttonNamed(e, button))});
}

inline engine::GameObject& characterOf(engine::Engine& e) { return *e.findWithTag("Player"); }

// The character put down at x, standing, after half a second to settle.
inline void standAt(testsupport::GameScreen& s, float x) {
    characterOf(s.engine).setPosition({x, game::kPlayerStartY, 0});
    for (int i = 0; i < 30; ++i) s.engine.runFrame();
}

} // namespace testsupport
