#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/quiz/GameManager.h"
#include "game/shared/AudioManager.h"

#include <cstdint>
#include <string_view>

namespace game {

// One of the four answer boxes. Butted by the character it plays "box",
// judges the answer by its own name against the slot of the right answer,
// has the game controller note it for the answer record and spawn the
// outcome, and bumps up and back; it
// cannot be judged again until the bump is over. While the results panel
// is shown it judges nothing: the game is over, and the box only bumps. A
// right box raises newQuestion unless the controller holds the next
// question back (calm play shows the fact first).
class AnswerBox : public engine::Component {
public:
    bool isMoving = false;
    engine::Ref<GameManager> theGamMan;
    std::int32_t thePosEn = 0;
    engine::Ref<AudioManager> audioPlay;

    void onStart() override;
    void onTriggerBegin(engine::Collider& other) override;
    engine::Routine MoveToPosition(float dist, float time);

    // "AnswerBox_1" to "AnswerBox_4" are the slots 0 to 3; -1 for any other name.
    static int slotOf(std::string_view name);
    static const char* nameOfSlot(int slot);
};

} // namespace game
