/*
 * Plays the game against a store that notes every key it is asked for, then checks that each noted
 * key is in the StoredKeys table. The run goes from the first screen through the sound toggles to
 * a game with right and wrong answers, and ends with the window settings. Since only touched keys
 * can be checked, a short list of expected keys guards against a run that has become too short. A
 * second test checks how missing values are created from the table's defaults.
 */
#include "app/WindowPrefs.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/UIButton.h"
#include "game/layouts/Screens.h"
#include "game/shared/StoredKeys.h"
#include "game/shared/GameState.h"
#include "QuizTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// Notes every key the game asks for or writes.
class KeyRecordingPrefs final : public PrefsStore {
public:
    // The reading methods are const but still have to note the key, which is why the set is
    // mutable.
    bool hasKey(std::string_view key) const override {
        seen.emplace(key);
        return values.hasKey(key);
    }
    std::int32_t getInt(std::string_view key) const override {
        seen.emplace(key);
        return values.getInt(key);
    }
    void setInt(std::string_view key, std::int32_t value) override {
        seen.emplace(key);
        values.setInt(key, value);
    }
    // Listing the store names no key, so nothing is noted here.
    std::vector<std::string> keys() const override { return values.keys(); }
    MemoryPrefs values;
    mutable std::set<std::string, std::less<>> seen;
};

// Presses and releases the first live button of that name. Buttons waiting to be destroyed are
// passed over, as they may still be in the engine's list.
void clickButton(Engine& e, std::string_view name) {
    for (UIButton* b : e.buttons())
        if (b->gameObject().name() == name && !b->gameObject().isPendingDestroy()) {
            b->pointerDown();
            b->pointerUp(true);
            return;
        }
    // FAIL leaves only this helper; the calling test is marked as failed but runs on.
    FAIL() << "no button " << name;
}

} // namespace

// A key the game names wrongly reads 0 without a word; the table is the one
// place where every key is written down, so whatever the game touches while
// it is played must be in it.
TEST(StoredKeys, EveryKeyThePlayedGameTouchesIsInTheTable) {
    // Declared before the engine, which is given its address, so the store is destroyed after it.
    KeyRecordingPrefs prefs;
    Engine e;
    e.setPrefs(&prefs);
    game::registerScreens(e);
    e.startScreen(0);
    for (int i = 0; i < 5; ++i) e.runFrame();
    // Each toggle is clicked twice, so switching there and switching back both run.
    for (const char* toggle : {"MusicToggle", "EffectsToggle", "MusicToggle", "EffectsToggle"}) {
        clickButton(e, toggle);
        e.runFrame();
    }
    // Stands in for choosing tables on screen and must come before the load. Tables 2 and 9 are
    // also why corr2 and totQues9 are expected at the end.
    e.state<game::GameState>().timeTables = {2, 9};
    e.loadScreen(game::kGameScreen);
    e.runFrame();
    e.runFrame();
    // Touches as the physics would report them: a few right and wrong answers
    // with the frames between them, so the outcomes run too.
    auto* gm = e.findComponent<game::GameManager>();
    ASSERT_NE(gm, nullptr);
    for (int round = 0; round < 6; ++round) {
        // Read anew each round, because the right box changes with the question. Even rounds touch
        // it and odd ones the next box, wrapping round: with the right box at 3, the wrong one is
        // 0.
        const int right = e.state<game::GameState>().correctBoxPos;
        const int slot = round % 2 == 0 ? right : (right + 1) % 4;
        GameObject& toucher = e.createObject("toucher");
        toucher.setTag("Player");
        auto& c = toucher.addComponent<BoxCollider>();
        c.setTrigger(true);
        // Far from the playing field, so the physics reports no touch of its own and the direct
        // call below is the only one.
        toucher.setPosition({100, 100, 0});
        gm->answerBoxes[std::size_t(slot)]->getComponent<game::AnswerBox>()->onTriggerBegin(c);
        e.destroy(toucher);
        for (int i = 0; i < 120; ++i) e.runFrame();
    }
    app::WindowPrefs::save(prefs, WindowState{800, 600, true});
    (void)app::WindowPrefs::load(prefs);

    // With nothing noted, the loop below would pass without checking a key.
    ASSERT_FALSE(prefs.seen.empty());
    for (const std::string& key : prefs.seen)
        EXPECT_NE(game::StoredKeys::find(key), nullptr) << "the game uses \"" << key << "\", which the table lacks";
    for (const char* expected : {"coins", "effect", "music", "corr2", "totQues9", "maxScore", "windowWidth"})
        EXPECT_TRUE(prefs.seen.count(std::string(expected))) << expected << " was never touched: the run is too short";
}

TEST(StoredKeys, DefaultsComeFromTheTable) {
    MemoryPrefs prefs;
    // Stored before createIfMissing runs, and different from the default, so an overwrite would
    // show.
    prefs.setInt("coins", 3);
    for (const char* key : {"coins", "maxScore", "music", "corr4"}) game::StoredKeys::createIfMissing(prefs, key);
    EXPECT_EQ(prefs.getInt("coins"), 3) << "an existing value stays";
    // Compared with the table and then with the plain number: the first shows where the value
    // comes from, the second notices a changed default.
    EXPECT_EQ(prefs.getInt("maxScore"), *game::StoredKeys::find("maxScore")->defaultValue);
    EXPECT_EQ(prefs.getInt("maxScore"), 5);
    EXPECT_EQ(prefs.getInt("music"), 1);
    EXPECT_TRUE(prefs.hasKey("corr4"));
    EXPECT_EQ(game::StoredKeys::find("noSuchKey"), nullptr);
}
