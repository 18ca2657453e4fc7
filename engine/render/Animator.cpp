/*
 * Turns float parameters and elapsed game time into the sprite of a SpriteRenderer. advance runs
 * the whole path: choose tests the clip conditions against getFloat and returns an index into
 * clips_, a changed index restarts the clock, and the clock gives the frame. setClips has to reset
 * that state, since current_ is only an index into the table.
 */
#include "engine/render/Animator.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animator::onAttach() { engine().registerAnimator(*this); }

void Animator::drive(SpriteRenderer& target) {
    // Once driving_ is set, advance no longer looks at the animator's own object, even when
    // driven_ yields null.
    driven_.reset(&target);
    driving_ = true;
}

void Animator::setFloat(std::string_view name, float value) { params_[std::string(name)] = value; }

float Animator::getFloat(std::string_view name) const {
    auto it = params_.find(std::string(name));
    return it == params_.end() ? 0.f : it->second;
}

void Animator::addClip(AnimationClip clip) {
    // Later frames move up: A, null, B at 10 fps shows B from 0.1 s.
    std::erase(clip.frames, nullptr);
    clips_.push_back(std::move(clip));
}

void Animator::setClips(std::vector<AnimationClip> clips) {
    clips_.clear();
    current_ = -1;
    clipMicros_ = 0;
    frame_ = 0;
    for (AnimationClip& c : clips) addClip(std::move(c));
}

const AnimationClip* Animator::clip(std::string_view name) const {
    auto it = std::find_if(clips_.begin(), clips_.end(), [&](const AnimationClip& c) { return c.name == name; });
    return it == clips_.end() ? nullptr : &*it;
}

const AnimationClip* Animator::currentClip() const {
    return current_ < 0 ? nullptr : &clips_[std::size_t(current_)];
}

int Animator::choose() const {
    int fallback = -1;
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        const AnimationClip& c = clips_[i];
        if (c.when.empty()) {
            if (fallback < 0) fallback = int(i);
            continue;
        }
        auto holds = [&](const AnimationCondition& cond) { return cond.holds(getFloat(cond.parameter)); };
        if (std::all_of(c.when.begin(), c.when.end(), holds)) return int(i);
    }
    // Before any clip has played this can still be -1, and advance then leaves the sprite alone.
    return fallback >= 0 ? fallback : current_;
}

void Animator::advance(std::int64_t micros) {
    if (clips_.empty()) return;
    const int chosen = choose();
    if (chosen != current_) {
        current_ = chosen;
        // The micros of this pass are not counted, so the new clip shows its first frame at time
        // 0.
        clipMicros_ = 0;
        frame_ = 0;
    } else {
        clipMicros_ += micros;
    }
    if (current_ < 0) return;
    const AnimationClip& c = clips_[std::size_t(current_)];
    if (c.frames.empty()) return;

    const std::size_t count = c.frames.size();
    std::size_t index = 0;
    // Whole microseconds in, so that every frame rate reaches the same frame
    // at the same game time.
    if (c.framesPerSecond > 0) {
        // At 10 fps, 250000 micros give 2.5, so frame 2; a looping clip of two frames wraps that
        // to 0.
        const double shown = std::floor(double(clipMicros_) * double(c.framesPerSecond) / 1e6);
        if (c.looping) {
            index = std::size_t(std::fmod(shown, double(count)));
        } else {
            // Compared as doubles before the cast, so a clip held for long stays at its last
            // index.
            index = shown >= double(count - 1) ? count - 1 : std::size_t(shown);
        }
    }
    frame_ = index;

    SpriteRenderer* target = driven_.get();
    if (!driving_) {
        if (!target_) target_ = gameObject().getComponent<SpriteRenderer>();
        target = target_;
    }
    if (target && target->sprite != c.frames[index]) target->sprite = c.frames[index];
}

} // namespace engine
