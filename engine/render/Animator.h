#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class SpriteRenderer;

// One test of a float parameter against a threshold. A value that is not a
// number passes neither test.
struct AnimationCondition {
    enum class Compare : std::uint8_t { Below, AtLeast };
    std::string parameter;
    Compare compare = Compare::AtLeast;
    float threshold = 0;

    static AnimationCondition below(std::string parameter, float threshold) {
        return {std::move(parameter), Compare::Below, threshold};
    }
    static AnimationCondition atLeast(std::string parameter, float threshold) {
        return {std::move(parameter), Compare::AtLeast, threshold};
    }
    bool holds(float value) const { return compare == Compare::Below ? value < threshold : value >= threshold; }
};

// A sprite animation and when it plays. Frame i is shown from i / fps seconds
// after the clip began; a looping clip starts over after its last frame, any
// other holds its last frame. A clip with no conditions is the default.
struct AnimationClip {
    std::string name;
    std::vector<SpriteRef> frames;
    float framesPerSecond = 10;
    bool looping = true;
    std::vector<AnimationCondition> when; // all of them must hold
};

// Named float parameters and a small table of clips that they choose from.
// Game code only sets parameters; once a frame, after every onFrame and the
// routines and before drawing, the engine advances each enabled animator on
// the game clock and puts the chosen clip's frame on the SpriteRenderer of the
// animator's own object, or on the one `drive` gave it. The drawing back ends
// never read the parameters.
//
// The clip shown is the first one, in the order added, with conditions that
// all hold; failing that, the first clip without conditions; failing that,
// the clip already playing goes on. A change of clip starts the new one at
// its first frame. With no clips (or a chosen clip without frames) the
// sprite is left as it is. A disabled animator neither advances nor touches
// the sprite, and carries on from where it was when enabled again.
class Animator : public Component {
public:
    // A parameter never set reads 0.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    // Limits: framesPerSecond above 0 (otherwise the first frame is held) and
    // no empty sprite in `frames` (an empty one is dropped from the clip).
    void addClip(AnimationClip clip);
    // Replaces the whole table; the next pass chooses afresh, from the first frame.
    void setClips(std::vector<AnimationClip> clips);
    const std::vector<AnimationClip>& clips() const { return clips_; }
    // The clip of that name, or null.
    const AnimationClip* clip(std::string_view name) const;

    // The picture to animate when it is not on the animator's own object,
    // say on a child lifted so that the object's origin is at the feet. A
    // renderer that is removed is never touched again.
    void drive(SpriteRenderer& target);

    // What the last pass showed: null and 0 before any clip was chosen.
    const AnimationClip* currentClip() const;
    std::size_t currentFrame() const { return frame_; }

protected:
    void onAttach() override;

private:
    friend class Engine;
    // The engine's animation pass: `micros` of game time have passed since the
    // previous frame.
    void advance(std::int64_t micros);
    int choose() const;

    std::unordered_map<std::string, float> params_;
    std::vector<AnimationClip> clips_;
    int current_ = -1;
    std::int64_t clipMicros_ = 0; // game time since the current clip began
    std::size_t frame_ = 0;
    SpriteRenderer* target_ = nullptr;
    Ref<SpriteRenderer> driven_;
    bool driving_ = false;
};

} // namespace engine
