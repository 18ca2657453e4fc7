#include "app/autoplay/RandomInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRouter.h"

#include <algorithm>
#include <array>

namespace app {

using engine::GameObject;
using engine::Key;
using engine::PointerEvent;
using engine::UIButton;
using engine::Vec2;

namespace {

// The layout every point is given in.
constexpr float kWidth = 1280, kHeight = 720;
// The mouse is one pointer: its lost ups and its next press share it.
constexpr int kMouse = 0;

// What the window's input pushes as presses; the arrows also steer while held.
constexpr std::array kPressedKeys = {
    Key::Left,   Key::Right,  Key::Up,     Key::Down,   Key::Escape, Key::Enter,  Key::Backspace, Key::Digit0,
    Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5, Key::Digit6, Key::Digit7,    Key::Digit8,
    Key::Digit9, Key::GamepadA, Key::GamepadB, Key::GamepadX, Key::DpadLeft, Key::DpadRight, Key::DpadUp, Key::DpadDown,
    Key::P,      Key::GamepadStart};

bool quits(const GameObject& o) {
    if (o.name() == "QuitButton") return true;
    const auto* picture = o.getComponent<engine::UIImage>();
    return picture && picture->spriteName() == "quitButton";
}

Vec2 centre(const UIButton& b) {
    const engine::Rect r = b.rect().screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

} // namespace

RandomInput::RandomInput(Settings settings)
    : settings_(settings),
      // Apart from the autoplayer's own choices, so that turning this on
      // leaves how it plays as it was.
      random_(static_cast<std::mt19937::result_type>((settings.seed * 0x9E3779B97F4A7C15ull) >> 17)) {}

Vec2 RandomInput::anywhere(engine::Engine& engine) {
    // Anywhere but on the quit button: a tap there would end the hour.
    std::vector<engine::Rect> quitting;
    for (const GameObject* o : engine.objectsInOrder())
        if (!o->isPendingDestroy() && o->activeInHierarchy() && quits(*o))
            if (const auto* b = o->getComponent<UIButton>()) quitting.push_back(b->rect().screenRect());
    for (;;) {
        const Vec2 at{float(chance(int(kWidth))), float(chance(int(kHeight)))};
        if (std::none_of(quitting.begin(), quitting.end(), [&](const engine::Rect& r) { return r.contains(at); }))
            return at;
    }
}

std::vector<const UIButton*> RandomInput::pressable(engine::Engine& engine) const {
    // Over a modal panel only the panel's buttons can be reached, so those
    // are what a hand would go for.
    const engine::UIPanel* modal = engine.ui().topmostModal();
    std::vector<const UIButton*> found;
    for (const GameObject* o : engine.objectsInOrder()) {
        if (o->isPendingDestroy() || !o->activeInHierarchy() || quits(*o)) continue;
        if (modal && !modal->holds(*o)) continue;
        if (const auto* b = o->getComponent<UIButton>()) found.push_back(b);
    }
    return found;
}

const UIButton* RandomInput::named(engine::Engine& engine, const char* name) const {
    for (const GameObject* o : engine.objectsInOrder())
        if (!o->isPendingDestroy() && o->activeInHierarchy() && o->name() == name)
            if (const auto* b = o->getComponent<UIButton>()) return b;
    return nullptr;
}

std::uint64_t RandomInput::holdFrames() {
    // Mostly a tap; now and then a long press, long enough to outlast the
    // screen it began on.
    switch (chance(10)) {
    case 0: return 60 + std::uint64_t(chance(600));
    case 1:
    case 2: return 5 + std::uint64_t(chance(60));
    default: return 1 + std::uint64_t(chance(4));
    }
}

void RandomInput::hold(engine::Input& input, Vec2 at, std::uint64_t frames) {
    const int finger = nextFinger_++;
    input.pushPointer({PointerEvent::Kind::Down, finger, at});
    held_.push_back({finger, at, frame_ + frames});
}

void RandomInput::hold(engine::Input& input, const UIButton* button, std::uint64_t frames) {
    if (!button) return;
    hold(input, centre(*button), frames);
    ++counts_.buttonPresses;
}

void RandomInput::releaseDue(engine::Input& input) {
    std::erase_if(held_, [&](const Held& h) {
        if (h.until > frame_) return false;
        input.pushPointer({PointerEvent::Kind::Up, h.finger, h.at});
        return true;
    });
}

void RandomInput::poll(engine::Engine& engine, engine::Input& input, bool calm) {
    ++frame_;
    // Held keys read as held only while the hand stays on them.
    if (axisUntil_ && frame_ >= axisUntil_) {
        input.setAxis("Horizontal", 0);
        axisUntil_ = 0;
    }
    if (spaceUntil_ && frame_ >= spaceUntil_) {
        input.setKeyHeld(Key::Space, false);
        spaceUntil_ = 0;
    }
    if (!calm) return;
    releaseDue(input);
    if (later_ == Later::BackAfterJump && frame_ >= laterAt_) {
        later_ = Later::None;
        hold(input, named(engine, "BackButton"), 1);
    }
    if (frame_ < nextAction_) return;
    // Gaps drawn from 1 to twice the mean.
    nextAction_ = frame_ + 1 + std::uint64_t(chance(2 * std::max(1, settings_.meanGap)));
    act(engine, input);
}

void RandomInput::act(engine::Engine& engine, engine::Input& input) {
    ++counts_.actions;
    const int roll = chance(100);
    if (roll < 40) {
        const auto buttons = pressable(engine);
        if (!buttons.empty())
            hold(input, buttons[std::size_t(chance(int(buttons.size())))], holdFrames());
    } else if (roll < 48) {
        // Both ways at once, each with its own finger.
        const std::uint64_t frames = 10 + std::uint64_t(chance(120));
        hold(input, named(engine, "MoveLeft"), frames);
        hold(input, named(engine, "MoveRight"), frames);
    } else if (roll < 53) {
        // Lit or not, with coins or without.
        hold(input, named(engine, "BombButton"), 1);
    } else if (roll < 58) {
        // Back while the character is in the air, before it reaches a box.
        if (const UIButton* jump = named(engine, "JumpButton")) {
            hold(input, jump, 1);
            later_ = Later::BackAfterJump;
            laterAt_ = frame_ + 1 + std::uint64_t(chance(2));
        }
    } else if (roll < 70) {
        const Key key = kPressedKeys[std::size_t(chance(int(kPressedKeys.size())))];
        // The arrows walk a focus over the buttons and Enter presses the one
        // in focus: never when that is the quit button.
        const engine::UIButton* focus = engine.ui().focused();
        if ((key == Key::Enter || key == Key::GamepadA) && focus && quits(focus->gameObject())) return;
        input.pushKeyPress(key);
        ++counts_.keyPresses;
    } else if (roll < 76) {
        // An arrow or the space bar held down for a while.
        const std::uint64_t frames = 5 + std::uint64_t(chance(90));
        if (chance(3) == 0) {
            input.setKeyHeld(Key::Space, true);
            spaceUntil_ = frame_ + frames;
        } else {
            const bool left = chance(2) == 0;
            input.pushKeyPress(left ? Key::Left : Key::Right);
            input.setAxis("Horizontal", left ? -1.f : 1.f);
            axisUntil_ = frame_ + frames;
        }
        ++counts_.keyPresses;
    } else if (roll < 88) {
        // Anywhere at all, let go where it went down or somewhere else.
        const Vec2 at = anywhere(engine);
        const int finger = nextFinger_++;
        input.pushPointer({PointerEvent::Kind::Down, finger, at});
        const Vec2 to = chance(2) == 0 ? at : anywhere(engine);
        held_.push_back({finger, to, frame_ + holdFrames()});
        ++counts_.strayPointers;
    } else if (roll < 93) {
        // Down and never up: a touch the system lost, or the mouse let go
        // outside the window. The mouse comes back for its next press.
        const auto buttons = pressable(engine);
        const Vec2 at = !buttons.empty() && chance(2) == 0
                            ? centre(*buttons[std::size_t(chance(int(buttons.size())))])
                            : anywhere(engine);
        input.pushPointer({PointerEvent::Kind::Down, chance(2) == 0 ? kMouse : nextFinger_++, at});
        ++counts_.lostFingers;
    } else {
        // Up with no down, on a finger nobody put down or on the mouse.
        const Vec2 at = anywhere(engine);
        input.pushPointer({PointerEvent::Kind::Up, chance(2) == 0 ? kMouse : nextFinger_++, at});
        ++counts_.strayPointers;
    }
}

} // namespace app
