#pragma once

namespace game {

// How much of the time to an answer went on getting there: the rest was
// thinking. Answers are given by running and jumping, so the raw time from
// the question to the butt mixes the two.
struct ThinkingTime {
    // Where the character was when the question was first drawn.
    struct Start {
        float x = 0;        // its middle
        float feetY = 0;    // its feet
        float velocityY = 0;
        bool grounded = true;
    };
    // The play field's own numbers, all in world units and seconds.
    struct Field {
        float gravity = 0;     // downwards, positive: Box2D's times the character's scale
        float jumpSpeed = 0;   // upwards at take-off
        float walkSpeed = 0;
        float groundFeetY = 0; // the feet of a character standing on the ground
        // How far sideways the character's middle may be from a box's middle
        // for a jump straight up to butt it: the two half-widths.
        float reach = 0;
        // How far the feet rise from the ground before the head meets a box's underside.
        float rise = 0;
    };

    // The game screen's numbers, as its layout sets them.
    static Field gameField();

    // The least time any child needs from `start` to butt the box whose
    // middle is at boxX: landing first when in the air, the walk to within
    // reach, and the jump's rise.
    static float leastSeconds(const Start& start, float boxX, const Field& field);
    // Raw less least, never below 0.
    static float thinkingSeconds(float rawSeconds, float leastSeconds);
};

} // namespace game
