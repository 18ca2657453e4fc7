#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/layouts/GameActors.h"
#include "game/layouts/LayoutKit.h"
#include "game/layouts/PlayField.h"
#include "game/shared/AudioManager.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The smallest play field the actors need: the game screen's layers, its
// ground and its character, built by the game screen's own builders, with a
// store of its own and a recording sound back end. Zombies, coins and bombs
// are spawned from the real templates when a test asks.
struct ActorField {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine::NullAudio* audio = nullptr;
    game::EffectTemplates effects;
    game::CharacterParts parts;
    engine::GameObject* character = nullptr;

    explicit ActorField(std::vector<std::pair<std::string, int>> stored = {{"coins", 20}, {"effect", 1}},
                        std::uint64_t seed = 1)
        : engine(options(seed)) {
        for (const auto& [key, value] : stored) prefs.setInt(key, value);
        engine.setPrefs(&prefs);
        auto a = std::make_unique<engine::NullAudio>();
        audio = a.get();
        engine.setAudioBackend(std::move(a));
        engine.beginBuild();
        game::LayoutKit kit(engine);
        // The game's sound names with short silent clips: a test asks what
        // was played, never how it sounds.
        sounds = &engine.createObject("AudioManager").addComponent<game::AudioManager>();
        for (const char* name : {"box", "jump", "run", "createBomb", "bomb", "coin", "ZombieSound", "ZombieSound2"}) {
            auto clip = std::make_shared<engine::AudioClip>();
            clip->name = name;
            clip->samples.assign(441, 0.f);
            sounds->sounds.push_back({name, clip});
        }
        game::setPlayFieldLayers(engine);
        kit.camera();
        engine::GameObject& ground = kit.object("Ground", {0, game::kGroundTop - 0.9f, 0});
        ground.setLayer(game::kGroundLayer);
        ground.setLocalScale({18, 1.8f, 1});
        ground.addComponent<engine::BoxCollider>();
        effects = game::effectTemplates(kit);
        parts.coin = game::coinTemplate(kit);
        parts.bomb = game::bombTemplate(kit, effects);
        parts.coinsSpent = game::coinsSpentTemplate(kit);
        parts.coinsSpentPoint = &kit.object("CoinsSpentPoint", {});
        character = &game::buildCharacter(kit, parts);
        zombie = game::zombieTemplate(kit, effects);
        engine.endBuild();
    }
    static engine::Engine::Options options(std::uint64_t seed) {
        engine::Engine::Options o;
        o.seed = seed;
        return o;
    }

    // How often the sound of that name was started.
    int plays(std::string_view name) const {
        for (const game::Sound& s : sounds->sounds)
            if (s.name == name && s.source) return audio->plays(*s.source);
        return 0;
    }

    engine::GameObject& spawnZombie(engine::Vec3 at) { return engine.spawn(zombie, at); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }

    engine::TemplateRef zombie;
    game::AudioManager* sounds = nullptr;
};

} // namespace testsupport
