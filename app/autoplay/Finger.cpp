/*
 * Queues a button press as paired pointer events, `down` making Down and Up alternate.
 */
#include "app/autoplay/Finger.h"

#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/UIButton.h"

namespace app {

void Finger::press(engine::Input& input, const engine::UIButton* button) {
    if (down || !button) return;
    const engine::Rect r = button->rect().screenRect();
    at = {r.x + r.width / 2, r.y + r.height / 2};
    down = true;
    input.pushPointer({engine::PointerEvent::Kind::Down, id, at});
}

void Finger::lift(engine::Input& input) {
    if (!down) return;
    down = false;
    // Reuses the point stored at the press, so the button may have moved or gone by now.
    input.pushPointer({engine::PointerEvent::Kind::Up, id, at});
}

} // namespace app
