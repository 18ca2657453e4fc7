#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "game/layouts/Screens.h"
#include "game/quiz/AnswerBox.h"
#include "game/quiz/GameManager.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The most times one fact came in a row.
inline int longestRun(const std::vector<std::pair<int, int>>& asked) {
    int longest = 0, run = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        run = i > 0 && asked[i] == asked[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// The real game screen, headless, with its own store and the tables given.
struct GameScreen {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    game::GameManager* game = nullptr;

    // `stored` is the progress already in the store when the game starts.
    explicit GameScreen(std::vector<int> tables, std::uint64_t seed = 1,
                        std::vector<std::pair<std::string, int>> stored = {})
        : engine(options(seed)) {
        for (const auto& [key, value] : stored) prefs.setInt(key, value);
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        state().timeTables = std::move(tables);
        engine.startScreen(*engine.screenPosition(game::kGameScreen));
        engine.runFrame(); // the game starts and shows its first question
        game = engine.findComponent<game::GameManager>();
    }
    static engine::Engine::Options options(std::uint64_t seed) {
        engine::Engine::Options o;
        o.seed = seed;
        return o;
    }
    game::GameState& state() { return engine.state<game::GameState>(); }

    engine::GameObject& box(int slot) { return *game->answerBoxes[std::size_t(slot)].get(); }
    game::AnswerBox& answerBox(int slot) { return *box(slot).getComponent<game::AnswerBox>(); }

    // The number an answer box shows, read back from its digit sprites.
    int shown(int slot) { return read(box(slot), {"one", "two", "three"}); }
    int shownFactor(int q) { return read(*game->questionBoxes[std::size_t(q)].get(), {"one", "two"}); }
    std::vector<std::string> places(int slot) {
        std::vector<std::string> out;
        for (const char* p : {"one", "two", "three"})
            out.push_back(box(slot).findChild(p)->getComponent<engine::SpriteRenderer>()->sprite->name);
        return out;
    }

    // Something tagged `tag` touches the box, as the physics would report it.
    void touch(int slot, const std::string& tag = "Player") {
        engine::GameObject& toucher = engine.createObject("toucher");
        toucher.setTag(tag);
        auto& c = toucher.addComponent<engine::BoxCollider>();
        c.setTrigger(true);
        toucher.setPosition({100, 100, 0}); // far from everything: only this touch counts
        answerBox(slot).onTriggerBegin(c);
        engine.destroy(toucher);
    }
    void butt(int slot) { touch(slot); }
    void buttRight() { butt(state().correctBoxPos); }
    void buttWrong() { butt((state().correctBoxPos + 1) % 4); }
    // Frames until every box is still again.
    void settle() {
        for (int i = 0; i < 200; ++i) {
            bool moving = false;
            for (int s = 0; s < 4; ++s) moving |= answerBox(s).isMoving;
            if (!moving) return;
            engine.runFrame();
        }
    }

private:
    static int read(engine::GameObject& box, std::vector<const char*> names) {
        int value = 0;
        for (const char* n : names) {
            const std::string& s = box.findChild(n)->getComponent<engine::SpriteRenderer>()->sprite->name;
            if (s == "blankBox") continue;
            value = value * 10 + (s.back() - '0');
        }
        return value;
    }
};

} // namespace testsupport
