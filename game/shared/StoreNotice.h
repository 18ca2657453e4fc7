#pragma once

#include <string>

namespace game {

// What the title screen tells a family about their saved progress: set by
// the program when the store opens (progress kept only in memory, a damaged
// file moved aside), shown until someone dismisses it. Lives for the run
// (engine.state<>), so a dismissed notice stays dismissed across screens.
struct StoreNotice {
    std::string text;
    bool dismissed = false;
};

} // namespace game
