// The report card's picture is drawn from the parents' area, inside one of
// the running game's frames, and on machines with no display at all.
#include "app/export/ReportPicture.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/UIText.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoredKeys.h"
#include "tests/support/Named.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::time_t kNow = 1798972200;

// Draws the picture, at most once, from inside the frame that runs it.
class PictureInAFrame : public engine::Component {
public:
    bool draw = false;
    std::optional<app::ReportPictureResult> drawn;
    void onFrame() override {
        if (draw && !drawn) drawn = app::drawReportPicture(engine().prefs(), kNow);
    }
};

// The game on its title screen, drawn headless as its window would be.
struct Game {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine::SdlRenderer* renderer = nullptr;
    PictureInAFrame* picture = nullptr;

    Game() {
        prefs.setInt(game::StoredKeys::kTutorial, 1);
        prefs.setInt(game::StoredKeys::corr(7), 3);
        prefs.setInt(game::StoredKeys::totQues(7), 4);
        engine.setPrefs(&prefs);
        auto drawing = engine::SdlRenderer::offscreen();
        renderer = drawing.get();
        engine.setRenderer(std::move(drawing));
        game::registerScreens(engine);
        engine.startScreen(0);
        engine::GameObject& o = engine.createObject("Picture taker");
        engine.keepAcrossLoads(o);
        picture = &o.addComponent<PictureInAFrame>();
        engine.runFrame();
    }
    std::vector<unsigned char> screen() const {
        const SDL_Surface* s = renderer->offscreenPicture();
        const auto* bytes = static_cast<const unsigned char*>(s->pixels);
        return {bytes, bytes + std::size_t(s->pitch) * std::size_t(s->h)};
    }
};

// Sets or clears environment variables for the test, and puts them back.
class Environment {
public:
    void set(const char* name, const char* value) {
        if (!was_.count(name)) {
            const char* v = std::getenv(name);
            was_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : was_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> was_;
};

} // namespace

// The game's own drawing goes on as if no picture had been drawn: the same
// screen, and new words (a notice of where the picture went) still drawn.
TEST(ReportPictureAlongside, DrawnInsideAGameFrameLeavesTheGameDrawingAsBefore) {
    Game drawsOne, drawsNone;
    ASSERT_TRUE(drawsOne.renderer && drawsNone.renderer);
    if (!drawsOne.renderer->fontError().empty()) GTEST_SKIP() << "skipped: " << drawsOne.renderer->fontError();
    drawsOne.picture->draw = true;
    drawsOne.engine.runFrame();
    drawsNone.engine.runFrame();
    ASSERT_TRUE(drawsOne.picture->drawn.has_value());
    EXPECT_EQ(drawsOne.picture->drawn->error, "");
    EXPECT_FALSE(drawsOne.picture->drawn->png.empty());
    EXPECT_TRUE(drawsOne.screen() == drawsNone.screen()) << "the frame the picture was drawn in";
    for (Game* g : {&drawsOne, &drawsNone}) {
        g->renderer->showNotice("Saved the report card to ~/Documents", 3);
        // Letters of a size the game has not drawn yet open the font afresh.
        engine::GameObject* subtitle = testsupport::named(g->engine, "Subtitle");
        ASSERT_NE(subtitle, nullptr);
        subtitle->getComponent<engine::UIText>()->fontSize = 47;
        g->engine.runFrame();
    }
    EXPECT_TRUE(drawsOne.screen() == drawsNone.screen()) << "new words drawn after it";
    std::size_t inked = 0;
    const std::vector<unsigned char> after = drawsOne.screen();
    drawsOne.renderer->showNotice("", 0);
    testsupport::named(drawsOne.engine, "Subtitle")->getComponent<engine::UIText>()->text = "";
    drawsOne.engine.runFrame();
    const std::vector<unsigned char> blank = drawsOne.screen();
    for (std::size_t i = 0; i < after.size(); ++i) inked += after[i] != blank[i] ? 1 : 0;
    EXPECT_GT(inked, 1000u) << "the new words are on the screen";
}

TEST(ReportPictureAlongside, NeedsNoDisplayAndStartsNoVideo) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "skipped: video was started by an earlier test";
    Environment env;
    env.set("SDL_VIDEODRIVER", "no-such-driver");
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    const engine::MemoryPrefs store;
    const app::ReportPictureResult drawn = app::drawReportPicture(store, kNow);
    EXPECT_EQ(drawn.error, "");
    EXPECT_FALSE(drawn.png.empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}
