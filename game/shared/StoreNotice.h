#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace game {

// What the title screen tells a family about their saved progress: set by
// the program when the store opens (progress kept only in memory, a damaged
// file moved aside) or when saving fails during the run, shown until someone
// dismisses it. Lives for the run (engine.state<>), so a dismissed notice
// stays dismissed across screens.
struct StoreNotice {
    std::string text;
    bool dismissed = false;

    // Saving stopped working: the sentence takes the notice's place and is
    // shown again, even where an earlier notice had been dismissed.
    void savingFailed(std::string sentence);
    // Saving works again and what was kept in memory is saved, so the
    // failure's sentence is no longer true: the notice goes back to what it
    // was before the failure, shown or dismissed as it was then.
    void savingWorks();

    // For the store to call when saving starts failing (with the sentence
    // for the player) and when it works again (with an empty one): keeps the
    // run's notice of that engine up to date.
    static std::function<void(const std::string&)> savingListener(engine::Engine& engine);

private:
    struct Earlier {
        std::string text;
        bool dismissed;
    };
    std::optional<Earlier> beforeFailure_;
};

} // namespace game
