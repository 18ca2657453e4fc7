#pragma once

// What the autoplayer reads off the screen in a frame, shared by its two
// halves: reading the screen (AutoplayerReading.cpp) and deciding what to
// press (Autoplayer.cpp).

#include "app/autoplay/Autoplayer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/render/UIImage.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

namespace autoplay {

// A box counts as risen once it stands this far above where it hangs.
constexpr float kRisen = 0.01f;

// The same number for as long as the object lives, for sets of those seen.
inline std::uint64_t key(engine::ObjectHandle h) { return (std::uint64_t(h.index) << 32) | h.generation; }

} // namespace autoplay

// What it finds on the screen this frame.
struct Autoplayer::Scene {
    const engine::GameObject* question[2] = {};
    const engine::GameObject* boxes[4] = {};
    const engine::GameObject* panel = nullptr;
    const engine::GameObject* player = nullptr;
    const engine::UIButton* moveLeft = nullptr;
    const engine::UIButton* moveRight = nullptr;
    const engine::UIButton* jump = nullptr;
    const engine::UIButton* bomb = nullptr;
    const engine::UIImage* bombPicture = nullptr;
    const engine::UIButton* replay = nullptr;
    const engine::UIButton* chooseTables = nullptr;
    const engine::UIButton* practise = nullptr;
    const engine::UIButton* back = nullptr;
    std::vector<const engine::GameObject*> zombies, coins, bombs;

    bool isGame() const {
        for (const engine::GameObject* b : boxes)
            if (!b) return false;
        return question[0] && question[1];
    }
    const engine::UIButton* button(std::string_view name) const {
        if (name == "ReplayButton") return replay;
        if (name == "ChooseTablesButton") return chooseTables;
        if (name == "PractiseButton") return practise;
        if (name == "BackButton") return back;
        return nullptr;
    }
};

} // namespace app
