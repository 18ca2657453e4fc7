#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {
class Engine;
class Input;
class UIButton;
} // namespace engine

namespace app {

// A child's other hand, or a cat on the keyboard: at random frames, besides
// the autoplayer's own play, it presses and releases what is drawn on the
// screen (every button it finds but the one that quits), pushes keys the way
// the window's input does, and puts fingers down and up at random points,
// with fingers of its own. Some of it is nonsense on purpose: both move
// buttons at once, the bomb with no coins, the back button while the
// character is in the air, a finger that goes down and never up, an up with
// no down, a press held across a change of screen. Like the autoplayer it
// goes through the input layer only and reads only what is drawn.
class RandomInput {
public:
    struct Settings {
        std::uint64_t seed = 1;
        // The mean number of frames between two of its actions.
        int meanGap = 300;
    };

    // What it did, for the summary of a run.
    struct Counts {
        int actions = 0;
        int buttonPresses = 0;
        int keyPresses = 0;
        int strayPointers = 0; // downs and ups at random points, and ups with no down
        int lostFingers = 0;   // downs never followed by an up
    };

    explicit RandomInput(Settings settings);

    // One frame. `calm` says that nothing the game is judging could be lost
    // if the screen changed now (on the field: the character on the ground
    // and no answer's result still to be seen); otherwise it starts nothing
    // new and lets nothing go, and waits.
    void poll(engine::Engine& engine, engine::Input& input, bool calm);

    const Counts& counts() const { return counts_; }

private:
    struct Held {
        int finger;
        engine::Vec2 at;
        std::uint64_t until;
    };
    enum class Later { None, BackAfterJump };

    void act(engine::Engine& engine, engine::Input& input);
    std::vector<const engine::UIButton*> pressable(engine::Engine& engine) const;
    engine::Vec2 anywhere(engine::Engine& engine);
    const engine::UIButton* named(engine::Engine& engine, const char* name) const;
    void hold(engine::Input& input, engine::Vec2 at, std::uint64_t frames);
    void hold(engine::Input& input, const engine::UIButton* button, std::uint64_t frames);
    void releaseDue(engine::Input& input);
    std::uint64_t holdFrames();
    int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    Settings settings_;
    std::mt19937 random_;
    Counts counts_;
    std::uint64_t frame_ = 0;
    std::uint64_t nextAction_ = 0;
    int nextFinger_ = 100;
    std::vector<Held> held_;
    // Keys held the way a key held down reads: until a frame, then let go.
    std::uint64_t axisUntil_ = 0;
    std::uint64_t spaceUntil_ = 0;
    Later later_ = Later::None;
    std::uint64_t laterAt_ = 0;
};

} // namespace app
