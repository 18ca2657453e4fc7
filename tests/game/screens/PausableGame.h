// The game screen set up for its pause: a sound player and a real SDL window
// (on the dummy driver) whose events go through SdlEventPump, as in the program.
#pragma once

#include "../quiz/QuizTestSupport.h"

#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIImage.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlWindow.h"
#include "game/shared/AudioManager.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

using engine::Key;
using engine::PointerEvent;
using game::StoredKeys;

// Fills the clip with 441 samples of one level, so it is not empty; the tests ask whether a source
// plays, not how it sounds.
inline engine::AudioClipRef clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(441, 0.25f);
    return c;
}

struct PausableGame : GameScreen {
    std::unique_ptr<engine::SdlWindow> window;
    // Declared after the window because the pump is built on it: members are destroyed in reverse
    // order, so the pump goes first.
    std::unique_ptr<engine::SdlEventPump> sdl;
    game::AudioManager* sounds = nullptr;

    explicit PausableGame(std::vector<std::pair<std::string, int>> stored = {{StoredKeys::kCoins, 20}})
        : GameScreen({3, 7}, 1, withSwitches(std::move(stored))) {
        // Must come before the window is made, since SDL reads the variable when its video starts.
        // The 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window = std::make_unique<engine::SdlWindow>("test", 1280, 720);
        sdl = std::make_unique<engine::SdlEventPump>(*window);
        engine.beginBuild();
        auto& player = engine.createObject("AudioManager").addComponent<game::AudioManager>();
        player.sounds = {{"mus", clip("mus"), 1, 1, true}, {"button", clip("button")}, {"box", clip("box")}};
        // The player outlives a screen load, so `sounds` still points to it after a test has left
        // the game.
        engine.keepAcrossLoads(player.gameObject());
        engine.endBuild();
        sounds = &player;
        sound("mus").play();
        engine.runFrame();
    }
    // Static because it runs for the base class's argument, before this object's own members
    // exist.
    static std::vector<std::pair<std::string, int>> withSwitches(std::vector<std::pair<std::string, int>> stored) {
        stored.push_back({StoredKeys::kMusic, 1});
        stored.push_back({StoredKeys::kEffect, 1});
        return stored;
    }

    // Passes over an object already marked for destruction. Returns null when there is none;
    // picture() and centre() do not check for that, so the name they get must exist.
    engine::GameObject* named(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && !o->isPendingDestroy()) return o;
        return nullptr;
    }
    engine::AudioSource& sound(const std::string& name) {
        for (auto& s : sounds->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error("no sound " + name);
    }
    bool visible(const std::string& name) {
        engine::GameObject* o = named(name);
        return o && o->activeInHierarchy();
    }
    // True only when the card and the engine agree; false means that at least one of them is not
    // paused.
    bool paused() { return visible("PausePanel") && engine.paused(); }
    std::string picture(const std::string& name) { return named(name)->getComponent<engine::UIImage>()->spriteName(); }

    engine::Vec2 centre(const std::string& name) {
        const engine::Rect r = named(name)->getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void pointer(PointerEvent::Kind kind, int finger, const std::string& name) {
        engine.input().pushPointer({kind, finger, centre(name)});
    }
    // Finger 9 keeps a tap apart from finger 1, which tests hold on a move button. Down and up go
    // into the same frame.
    void tap(const std::string& name) {
        pointer(PointerEvent::Kind::Down, 9, name);
        pointer(PointerEvent::Kind::Up, 9, name);
        engine.runFrame();
    }
    void press(Key key) {
        engine.input().pushKeyPress(key);
        engine.runFrame();
    }
    // Hands the event straight to the pump, past SDL's own queue, and runs no frame: the caller
    // does that.
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(id);
        sdl->handle(e, engine, engine.input());
    }
    // The window has the focus, as the window manager gives it at the start.
    void focus() {
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        engine.runFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    engine::GameObject& character() { return *engine.findWithTag("Player"); }
};

struct Way {
    const char* name;
    std::function<void(PausableGame&)> act;
};

} // namespace testsupport
