/*
 * Turns the synthesised clips into the sound player's list and builds the two buttons that switch
 * music and effects. The clips stay in the engine's state, so a later call reuses them and builds
 * only the list anew. Volume and looping come from a table keyed by clip name, while both buttons
 * pass their clicks to one shared controller.
 */
#include "game/layouts/GameSounds.h"

#include "game/layouts/LayoutKit.h"
#include "game/screens/soundButtonController.h"

#include "game/art/SoundBank.h"

#include <map>
#include <string>

namespace game {

namespace {

struct Synthesised {
    std::vector<engine::AudioClipRef> clips;
};

struct Mix {
    float volume;
    bool loop;
};

// Music sits under the effects; footsteps are the quietest.
const std::map<std::string, Mix, std::less<>> kMix = {
    {"mus", {0.45f, true}},        {"button", {0.8f, false}},     {"box", {0.9f, false}},
    {"jump", {0.7f, false}},       {"run", {0.45f, false}},       {"createBomb", {0.8f, false}},
    {"bomb", {0.9f, false}},       {"coin", {0.8f, false}},       {"ZombieSound", {0.7f, false}},
    {"ZombieSound2", {0.7f, false}},
};

} // namespace

std::vector<Sound> gameSounds(engine::Engine& engine) {
    auto& made = engine.state<Synthesised>();
    if (made.clips.empty()) made.clips = SoundBank::synthesizeAll();
    std::vector<Sound> list;
    for (const auto& clip : made.clips) {
        Sound s;
        s.name = clip->name;
        s.clip = clip;
        // A clip without a table entry is still listed, with the volume and loop that Sound starts
        // with; "mus" gets 0.45 and loops.
        if (auto it = kMix.find(clip->name); it != kMix.end()) {
            s.volume = it->second.volume;
            s.loop = it->second.loop;
        }
        list.push_back(std::move(s));
    }
    return list;
}

soundButtonController& soundSwitches(LayoutKit& kit, engine::GameObject& holder, engine::GameObject& parent,
                                     engine::Rect musicAt, engine::Rect effectsAt) {
    engine::UIButton& music = kit.button(parent, "MusicToggle", musicAt, "musicOn");
    engine::UIButton& effects = kit.button(parent, "EffectsToggle", effectsAt, "effectsOn");
    auto& settings = holder.addComponent<soundButtonController>();
    settings.musicButtonOn = kit.art().ui("musicOn");
    settings.musicButtonOff = kit.art().ui("musicOff");
    settings.effectsButtonOn = kit.art().ui("effectsOn");
    settings.effectsButtonOff = kit.art().ui("effectsOff");
    settings.musicToggle = &music.gameObject();
    settings.effectsToggle = &effects.gameObject();
    // Both handlers hold a plain reference to the component on holder, so it must live as long as
    // the buttons can be clicked.
    music.onClick.push_back([&settings] { settings.MusicTurn(); });
    effects.onClick.push_back([&settings] { settings.FxTurn(); });
    return settings;
}

} // namespace game
