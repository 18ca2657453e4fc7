#include "engine/audio/AudioBackend.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIButton.h"
#include "game/layouts/Screens.h"
#include "game/screens/AudioManager.h"
#include "game/shared/GameState.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The whole program from its title screen, headless, with "effect" already
// stored, so the title's sound player is the one that clicks.
struct Program {
    MemoryPrefs prefs;
    Engine engine;
    NullAudio* audio;
    explicit Program(int effect) {
        prefs.setInt("effect", effect);
        engine.setPrefs(&prefs);
        auto a = std::make_unique<NullAudio>();
        audio = a.get();
        engine.setAudioBackend(std::move(a));
        game::registerScreens(engine);
        engine.startScreen(0);
        engine.runFrame();
    }
    void goTo(const char* screen) {
        engine.loadScreen(std::string_view(screen));
        engine.runFrame(); // the load
        engine.runFrame(); // the screen's first frame
    }
    // A finger down and up on the middle of the named button, routed like
    // the player's: it reaches only a shown, pressable button on top.
    void tap(const std::string& name) {
        UIButton* button = nullptr;
        for (GameObject* o : engine.objectsInOrder())
            if (o->name() == name && o->activeInHierarchy()) button = o->getComponent<UIButton>();
        ASSERT_NE(button, nullptr) << name;
        const Rect r = button->rect().screenRect();
        const Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
        engine.input().pushPointer({PointerEvent::Kind::Down, 0, middle});
        engine.input().pushPointer({PointerEvent::Kind::Up, 0, middle});
        engine.runFrame(); // the click, and the load it asks for at the frame's end
    }
    // Times the title's sound player has played "button".
    int clicks() {
        auto* player = engine.findComponent<game::AudioManager>();
        for (const game::Sound& s : player->sounds)
            if (s.name == "button") return audio->plays(*s.source);
        ADD_FAILURE() << "the sound player has no \"button\"";
        return -1;
    }
};

} // namespace

TEST(Navigation, GoOnAndBackLeadToTheTableSelectionAndClickOnlyWithEffectsExactlyOne) {
    struct Move {
        const char* from;
        const char* button;
        int effect;
    };
    const Move moves[] = {
        {game::kTitleScreen, "GoButton", 1},   {game::kTitleScreen, "GoButton", 0},
        {game::kGameScreen, "BackButton", 1},  {game::kGameScreen, "BackButton", 0},
        {game::kGameScreen, "BackButton", 5},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.from) + " " + m.button + ", effect " + std::to_string(m.effect));
        Program p(m.effect);
        p.engine.state<game::GameState>().timeTables = {4};
        if (std::string_view(m.from) != game::kTitleScreen) p.goTo(m.from);
        ASSERT_EQ(p.engine.currentScreen(), *p.engine.screenPosition(m.from));
        const int before = p.clicks();
        p.tap(m.button);
        EXPECT_EQ(p.engine.currentScreen(), *p.engine.screenPosition(game::kSelectQuestionsScreen));
        EXPECT_EQ(p.clicks() - before, m.effect == 1 ? 1 : 0);
        EXPECT_EQ(p.prefs.getInt("effect"), m.effect) << "pressing a button never changes the switch";
    }
}
