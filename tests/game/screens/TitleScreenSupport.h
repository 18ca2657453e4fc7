#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "game/layouts/Screens.h"
#include "game/shared/AudioManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// The whole program, headless, on its title screen with a store of the
// test's own, driven by taps and key presses routed as the player's are.
struct Title {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine::NullAudio* audio = nullptr;

    // `setUp` fills the store before the title screen starts.
    template <class F = void (*)(engine::MemoryPrefs&)>
    explicit Title(F setUp = [](engine::MemoryPrefs&) {}) {
        setUp(prefs);
        engine.setPrefs(&prefs);
        auto sound = std::make_unique<engine::NullAudio>();
        audio = sound.get();
        engine.setAudioBackend(std::move(sound));
        game::registerScreens(engine);
        engine.startScreen(0);
        engine.runFrame();
    }

    engine::GameObject* find(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && !o->isPendingDestroy()) return o;
        return nullptr;
    }
    // The shown object of that name (several pages share their buttons' names).
    engine::GameObject* shown(const std::string& name) {
        for (engine::GameObject* o : engine.objectsInOrder())
            if (o->name() == name && o->activeInHierarchy() && !o->isPendingDestroy()) return o;
        return nullptr;
    }
    bool isShown(const std::string& name) { return shown(name) != nullptr; }
    std::string text(const std::string& name) {
        engine::GameObject* o = find(name);
        return o ? o->getComponent<engine::UIText>()->text : "<no " + name + ">";
    }
    engine::Vec2 middleOf(const std::string& name) {
        engine::GameObject* o = find(name);
        if (!o) return {-1, -1};
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapAt(engine::Vec2 p) {
        engine.input().pushPointer({engine::PointerEvent::Kind::Down, 0, p});
        engine.input().pushPointer({engine::PointerEvent::Kind::Up, 0, p});
        engine.runFrame();
    }
    // A tap on the middle of the shown button of that name.
    void tap(const std::string& name) {
        engine::GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        tapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void press(engine::Key key) {
        engine.input().pushKeyPress(key);
        engine.runFrame();
    }
    void goTo(std::size_t screen) {
        engine.loadScreen(screen);
        engine.runFrame(); // the load
        engine.runFrame(); // the screen's first frame
    }
    // Times the title's sound player has played "button".
    int clicks() {
        for (const game::Sound& s : engine.findComponent<game::AudioManager>()->sounds)
            if (s.name == "button") return audio->plays(*s.source);
        ADD_FAILURE() << "the sound player has no \"button\"";
        return -1;
    }
    std::map<std::string, int> stored() const {
        std::map<std::string, int> out;
        for (const std::string& k : prefs.keys()) out[k] = prefs.getInt(k);
        return out;
    }
};

} // namespace testsupport
