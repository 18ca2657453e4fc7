// Over 400 lines: the one path through every screen reads best in one file.
// The whole program driven as a family uses it, by taps on the real buttons
// of the real screens, from the first start to the report card's reset, with
// four games played by the autoplayer on the way: two plain, a rematch of
// the tricky facts from the results panel, and one in calm play that a
// parent switched on through the title's corner for grown-ups.
#include "app/autoplay/Autoplayer.h"
#include "engine/ads/ScriptedAdService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/RectTransform.h"
#include "engine/render/UIText.h"
#include "engine/render/UIImage.h"
#include "game/layouts/Screens.h"
#include "game/quiz/TrickyFacts.h"
#include "game/screens/FactGrid.h"
#include "game/shared/GameState.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using app::Autoplayer;
using game::StoredKeys;

// Every panel the path may come across; at each step the test says which of
// them must show and all others must not.
const std::vector<std::string> kPanels = {
    "TutorialPage1", "TutorialPage2", "TutorialPage3", "SaveNotice", "ReportCard", "FactsPage",
    "ResetConfirmation", "ParentsCheck", "ParentsSettings", "selectATimeTable", "gameOverScreen",
};

// Counts the rises of the game's advert request. Started before the ad
// manager, it sees each request in the frame it is made, before the ad
// manager takes it down.
struct AdRequestProbe : engine::Component {
    int rises = 0;
    bool was = false;
    void onFrame() override {
        const bool now = engine().state<game::GameState>().showAnAd;
        if (now && !was) ++rises;
        was = now;
    }
};

engine::GameObject* shownNamed(engine::Engine& e, const std::string& name) {
    for (engine::GameObject* o : e.objectsInOrder())
        if (o->name() == name && o->activeInHierarchy() && !o->isPendingDestroy()) return o;
    return nullptr;
}

bool onGameField(engine::Engine& e) {
    return e.screenName(e.currentScreen()) == game::kGameScreen && !shownNamed(e, "gameOverScreen");
}

// Hands the input to the autoplayer only while a game is being played; on
// every other screen and on the results panel it keeps watching, its presses
// going nowhere, and the fingers it held are lifted where nothing is.
struct Relay : engine::InputSource {
    Autoplayer* player = nullptr;
    bool live = false;
    engine::Input nowhere;
    void poll(engine::Engine& e, engine::Input& input) override {
        const bool wasLive = live;
        live = onGameField(e);
        if (wasLive && !live)
            for (int finger = 1; finger <= 5; ++finger)
                input.pushPointer({engine::PointerEvent::Kind::Up, finger, {-100, -100}});
        nowhere = engine::Input{};
        player->poll(e, live ? input : nowhere);
    }
};

engine::Engine::Options seeded(std::uint64_t seed) {
    engine::Engine::Options o;
    o.seed = seed;
    return o;
}

struct Program {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine::ScriptedAdService* ads = nullptr;
    AdRequestProbe* probe = nullptr;
    Autoplayer* player = nullptr;
    Relay* relay = nullptr;

    Program(std::uint64_t seed, bool adsOff) : engine(seeded(seed)) {
        if (adsOff) prefs.setInt(StoredKeys::kAdsOff, 1);
        engine.setPrefs(&prefs);
        engine.setAudioBackend(std::make_unique<engine::NullAudio>());
        auto service = std::make_unique<engine::ScriptedAdService>();
        ads = service.get();
        engine.setAdService(std::move(service));
        Autoplayer::Settings settings;
        settings.accuracy = 0.8;
        settings.seed = seed;
        owned = std::make_unique<Autoplayer>(settings);
        player = owned.get();
        auto source = std::make_unique<Relay>();
        relay = source.get();
        relay->player = player;
        engine.setInputSource(std::move(source));
        game::registerScreens(engine);
        engine::GameObject& watcher = engine.createObject("AdRequestProbe");
        probe = &watcher.addComponent<AdRequestProbe>();
        engine.keepAcrossLoads(watcher);
        engine.startScreen(0);
        engine.runFrame();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    // A finger's tap on the middle of the shown button of that name; the
    // frames after it let a screen it loads start.
    void tap(const std::string& name, int framesAfter = 1) {
        engine::GameObject* o = shownNamed(engine, name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine.input().pushPointer({engine::PointerEvent::Kind::Down, 0, at});
        engine.input().pushPointer({engine::PointerEvent::Kind::Up, 0, at});
        frames(framesAfter);
    }
    std::string screen() const { return engine.screenName(engine.currentScreen()); }
    std::set<std::string> panels() {
        std::set<std::string> out;
        for (const std::string& p : kPanels)
            if (shownNamed(engine, p)) out.insert(p);
        return out;
    }
    std::string text(const std::string& name) {
        engine::GameObject* o = shownNamed(engine, name);
        return o ? o->getComponent<engine::UIText>()->text : "<no " + name + ">";
    }
    std::map<std::string, int> stored() const {
        std::map<std::string, int> out;
        for (const std::string& k : prefs.keys()) out[k] = prefs.getInt(k);
        return out;
    }

private:
    std::unique_ptr<Autoplayer> owned;
};

// A screen is loaded at the end of the frame of the tap; its first frame is the next.
constexpr int kLoadFrames = 3;
// Long enough for any game the autoplayer finishes at its accuracy.
constexpr int kLongestGameFrames = 60 * 60 * 8;
// The ad manager waits for the service to be ready; the scripted one is at once.
constexpr int kAdvertWaitFrames = 3 * 60;

// The screen on show and the panels shown on it; a macro, so that a failure
// names the step's own line.
#define EXPECT_AT(p, screenName, ...)                                                            \
    do {                                                                                          \
        EXPECT_EQ((p).screen(), std::string(screenName));                                        \
        EXPECT_EQ((p).panels(), (std::set<std::string>{__VA_ARGS__}));                            \
    } while (0)

bool isRecordKey(const std::string& key) {
    for (int t = 1; t <= 12; ++t)
        if (key == StoredKeys::corr(t) || key == StoredKeys::totQues(t)) return true;
    return false;
}

struct PathOutcome {
    int pressesWithAdvert = 0;
    int pressesWithout = 0;
};

// Plays the game now on show until its results panel appears, then checks
// what it stored against what the autoplayer saw.
void playOneGame(Program& p, const std::map<std::string, int>& before, int& asked) {
    const std::size_t done = p.player->finishedGames().size();
    for (int i = 0; i < kLongestGameFrames && p.player->finishedGames().size() == done; ++i) p.engine.runFrame();
    ASSERT_EQ(p.player->finishedGames().size(), done + 1) << "no game finished in " << kLongestGameFrames << " frames";
    p.frames(30);
    EXPECT_AT(p, game::kGameScreen, "gameOverScreen");
    EXPECT_FALSE(p.relay->live);

    const Autoplayer::Tally& seen = p.player->finishedGames().back();
    int sum = 0;
    for (int t = 1; t <= 12; ++t) {
        SCOPED_TRACE("table " + std::to_string(t));
        const std::size_t i = std::size_t(t - 1);
        const auto was = [&](const std::string& k) { return before.contains(k) ? before.at(k) : 0; };
        EXPECT_EQ(p.prefs.getInt(StoredKeys::totQues(t)) - was(StoredKeys::totQues(t)), seen.asked[i]);
        EXPECT_EQ(p.prefs.getInt(StoredKeys::corr(t)) - was(StoredKeys::corr(t)), seen.correct[i]);
        EXPECT_LE(p.prefs.getInt(StoredKeys::corr(t)), p.prefs.getInt(StoredKeys::totQues(t)));
        if (t != 3 && t != 7) {
            EXPECT_EQ(seen.asked[i], 0);
        }
        sum += seen.asked[i];
    }
    EXPECT_TRUE(sum == 10 || sum == 15 || sum == 20) << sum << " questions in one game";
    asked += sum;
}

std::string childText(Program& p, const std::string& parent, const std::string& child) {
    engine::GameObject* o = shownNamed(p.engine, parent);
    engine::GameObject* c = o ? o->findChild(child) : nullptr;
    return c ? c->getComponent<engine::UIText>()->text : "<no " + child + " on " + parent + ">";
}

// A parent's way to calm play: the sum answered on the pad, the switch
// pressed, the panel closed. Only calm play changes in the store.
void setCalmPlay(Program& p, bool on) {
    auto expected = p.stored();
    p.tap("ParentsButton");
    EXPECT_AT(p, game::kTitleScreen, "ParentsCheck");
    int a = 0, b = 0;
    const std::string question = childText(p, "ParentsCheck", "Question");
    ASSERT_EQ(std::sscanf(question.c_str(), "%d + %d = ?", &a, &b), 2) << question;
    for (char d : std::to_string(a + b)) p.tap(std::string("PadDigit") + d);
    p.tap("PadOk");
    EXPECT_AT(p, game::kTitleScreen, "ParentsSettings");
    EXPECT_EQ(childText(p, "CalmSwitch", "Caption"), on ? "Calm play: off" : "Calm play: on");
    p.tap("CalmSwitch");
    EXPECT_EQ(childText(p, "CalmSwitch", "Caption"), on ? "Calm play: on" : "Calm play: off");
    p.tap("ParentsCloseButton");
    EXPECT_AT(p, game::kTitleScreen, );
    expected[StoredKeys::kCalmPlay] = on ? 1 : 0;
    EXPECT_EQ(p.stored(), expected);
}

// A game in calm play: wrong boxes, and not one zombie for them.
void playOneCalmGame(Program& p, const std::map<std::string, int>& before, int& asked) {
    const Autoplayer::Counts was = p.player->counts();
    playOneGame(p, before, asked);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_GT(p.player->counts().wrong, was.wrong) << "no wrong box: nothing of calm play was met";
    EXPECT_EQ(p.player->counts().zombiesSpawned, was.zombiesSpawned);
}

// Presses a results-panel button and checks that an advert is shown exactly
// when the game's draw asked for one.
void pressOnResults(Program& p, const std::string& button, bool adsOff, PathOutcome& out) {
    const int risesBefore = p.probe->rises;
    const int shownBefore = p.ads->count("showContent");
    p.tap(button, kAdvertWaitFrames);
    const int rises = p.probe->rises - risesBefore;
    ASSERT_TRUE(rises == 0 || rises == 1) << rises << " advert requests for one press";
    const int shown = p.ads->count("showContent") - shownBefore;
    EXPECT_EQ(shown, adsOff ? 0 : rises) << "after " << button;
    EXPECT_EQ(p.ads->count("showContent video noCallback"), p.ads->count("showContent"));
    (rises ? out.pressesWithAdvert : out.pressesWithout)++;
}

// The page of facts from the card: the square of 3 x 7 tells what the
// store's answers hold of it, and with `wiped` every square is not seen.
void lookAtTheFacts(Program& p, bool wiped) {
    p.tap("FactsButton");
    EXPECT_AT(p, game::kTitleScreen, "FactsPage");
    int questions = 0;
    for (const engine::AnswerRow& row : p.prefs.answers().rows())
        if (row.table == 3 && row.factor == 7 && row.attempt == 1) ++questions;
    if (wiped) {
        EXPECT_EQ(questions, 0);
    }
    p.tap("Fact3x7");
    const std::string line = p.text("FactLine");
    if (questions == 0) {
        EXPECT_EQ(line, "3 × 7: not asked yet");
    } else {
        EXPECT_EQ(line.rfind("3 × 7: " + std::to_string(questions) + " question", 0), 0u) << line;
    }
    int notSeen = 0;
    for (engine::GameObject* o : p.engine.objectsInOrder())
        if (o->activeInHierarchy() && o->name().rfind("Fact", 0) == 0 && o->name().find('x') != std::string::npos &&
            o->getComponent<engine::UIImage>()->color == game::FactGrid::lookOf(game::FactLevel::NotSeen).face)
            ++notSeen;
    if (wiped) {
        EXPECT_EQ(notSeen, 156);
    }
    p.tap("TablesButton");
    EXPECT_AT(p, game::kTitleScreen, "ReportCard");
}

// After games with misses the results panel offers "Practise my tricky
// ones": a game of the facts due only, counted as any game is.
void playARematch(Program& p, bool adsOff, PathOutcome& out, int& asked) {
    ASSERT_NE(shownNamed(p.engine, "PractiseButton"), nullptr)
        << "no fact due after two games at 80 %: the seeds no longer cover the rematch";
    const std::vector<game::TrickyFacts::Fact> pool = game::TrickyFacts::rematchPool(
        p.prefs.answers(), p.prefs.getInt(StoredKeys::kGamesPlayed), p.engine.wallClock().nowMs());
    ASSERT_FALSE(pool.empty());
    const std::int64_t lastRow = p.prefs.answers().rows().back().id;
    const auto beforeGame = p.stored();
    pressOnResults(p, "PractiseButton", adsOff, out);
    EXPECT_AT(p, game::kGameScreen, );
    EXPECT_TRUE(p.engine.state<game::GameState>().rematch);
    playOneGame(p, beforeGame, asked);
    if (testing::Test::HasFatalFailure()) return;
    int rows = 0;
    for (const engine::AnswerRow& row : p.prefs.answers().rows()) {
        if (row.id <= lastRow) continue;
        ++rows;
        EXPECT_NE(std::find(pool.begin(), pool.end(), game::TrickyFacts::Fact{row.table, row.factor}), pool.end())
            << row.table << " x " << row.factor << " is not one of the facts due";
    }
    EXPECT_GE(rows, 10);
    EXPECT_EQ(p.prefs.getInt(StoredKeys::kGamesPlayed), beforeGame.at(StoredKeys::kGamesPlayed) + 1);
}

PathOutcome walkThePath(Program& p, bool adsOff) {
    PathOutcome out;
    // First run: the tutorial's first page covers the title.
    EXPECT_AT(p, game::kTitleScreen, "TutorialPage1");
    EXPECT_EQ(p.prefs.getInt(StoredKeys::kTutorial), 0);
    auto expected = p.stored();
    p.tap("NextButton");
    EXPECT_AT(p, game::kTitleScreen, "TutorialPage2");
    EXPECT_EQ(p.prefs.getInt(StoredKeys::kTutorial), 0);
    p.tap("NextButton");
    EXPECT_AT(p, game::kTitleScreen, "TutorialPage3");
    EXPECT_EQ(p.prefs.getInt(StoredKeys::kTutorial), 0);
    p.tap("NextButton");
    EXPECT_AT(p, game::kTitleScreen, );
    expected[StoredKeys::kTutorial] = 1;
    EXPECT_EQ(p.stored(), expected) << "the tutorial stores only that it has been closed";

    const auto atTitle = p.stored();
    p.tap("GoButton", kLoadFrames);
    EXPECT_AT(p, game::kSelectQuestionsScreen, );
    p.tap("Table3");
    p.tap("Table7");
    EXPECT_EQ(p.engine.state<game::GameState>().timeTables, (std::vector<int>{3, 7}));
    EXPECT_EQ(p.stored(), atTitle) << "the selection stores nothing";

    int asked = 0;
    auto beforeGame = p.stored();
    p.tap("StartButton", kLoadFrames);
    EXPECT_AT(p, game::kGameScreen, );
    EXPECT_TRUE(p.relay->live);
    playOneGame(p, beforeGame, asked);
    if (testing::Test::HasFatalFailure()) return out;

    beforeGame = p.stored();
    pressOnResults(p, "ReplayButton", adsOff, out);
    EXPECT_AT(p, game::kGameScreen, );
    playOneGame(p, beforeGame, asked);
    if (testing::Test::HasFatalFailure()) return out;

    playARematch(p, adsOff, out, asked);
    if (testing::Test::HasFatalFailure()) return out;

    pressOnResults(p, "ChooseTablesButton", adsOff, out);
    EXPECT_AT(p, game::kSelectQuestionsScreen, );
    EXPECT_TRUE(p.engine.state<game::GameState>().timeTables.empty()) << "the screen starts with no table chosen";
    EXPECT_FALSE(p.engine.state<game::GameState>().rematch) << "new tables end the rematch";
    const auto atSelection = p.stored();
    p.tap("BackButton", kLoadFrames);
    EXPECT_AT(p, game::kTitleScreen, );
    EXPECT_EQ(p.stored(), atSelection);

    setCalmPlay(p, true);
    if (testing::Test::HasFatalFailure()) return out;
    p.tap("GoButton", kLoadFrames);
    p.tap("Table3");
    p.tap("Table7");
    beforeGame = p.stored();
    p.tap("StartButton", kLoadFrames);
    EXPECT_AT(p, game::kGameScreen, );
    playOneCalmGame(p, beforeGame, asked);
    if (testing::Test::HasFatalFailure()) return out;
    pressOnResults(p, "BackButton", adsOff, out);
    EXPECT_AT(p, game::kSelectQuestionsScreen, );
    p.tap("BackButton", kLoadFrames);
    EXPECT_AT(p, game::kTitleScreen, );
    setCalmPlay(p, false);
    if (testing::Test::HasFatalFailure()) return out;

    p.tap("ReportCardButton");
    EXPECT_AT(p, game::kTitleScreen, "ReportCard");
    EXPECT_EQ(p.text("TotalQuestions"), "Total Questions: " + std::to_string(asked));
    const auto beforeFacts = p.stored();
    lookAtTheFacts(p, false);
    EXPECT_EQ(p.text("TotalQuestions"), "Total Questions: " + std::to_string(asked)) << "the table is as it was";
    EXPECT_EQ(p.stored(), beforeFacts) << "looking stores nothing";
    p.tap("ResetButton");
    EXPECT_AT(p, game::kTitleScreen, "ReportCard", "ResetConfirmation");
    const auto beforeReset = p.stored();
    p.tap("ResetYesButton");
    EXPECT_AT(p, game::kTitleScreen, "ReportCard");
    EXPECT_EQ(p.text("TotalQuestions"), "Total Questions: 0");
    const auto afterReset = p.stored();
    for (int t = 1; t <= 12; ++t) {
        EXPECT_EQ(p.prefs.getInt(StoredKeys::corr(t)), 0) << "table " << t;
        EXPECT_EQ(p.prefs.getInt(StoredKeys::totQues(t)), 0) << "table " << t;
    }
    for (const auto& [key, value] : beforeReset)
        if (!isRecordKey(key)) {
            EXPECT_EQ(afterReset.contains(key) ? afterReset.at(key) : -1, value) << key;
        }
    EXPECT_EQ(afterReset.size(), beforeReset.size());
    EXPECT_TRUE(p.prefs.answers().empty()) << "the reset wipes the answers too";
    lookAtTheFacts(p, true);
    p.tap("CloseButton");
    EXPECT_AT(p, game::kTitleScreen, );
    EXPECT_EQ(p.stored(), afterReset);
    return out;
}

// Seeds whose draws, between them, both ask for an advert and do not.
const std::vector<std::uint64_t> kSeeds = {1, 2, 3};

class EndToEnd : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(EndToEnd, FromFirstStartToTheReportCardsReset) {
    const bool adsOff = GetParam();
    PathOutcome all;
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Program p(seed, adsOff);
        const PathOutcome one = walkThePath(p, adsOff);
        if (HasFatalFailure()) return;
        all.pressesWithAdvert += one.pressesWithAdvert;
        all.pressesWithout += one.pressesWithout;
        if (adsOff) {
            EXPECT_TRUE(p.ads->calls.empty()) << p.ads->calls.size() << " service calls, the first "
                                              << p.ads->calls.front();
        } else {
            EXPECT_EQ(p.ads->count("initialise "), 1);
            EXPECT_EQ(p.ads->count("showBanner "), 1);
        }
    }
    EXPECT_GT(all.pressesWithAdvert, 0) << "no press drew an advert: the seeds no longer cover it";
    EXPECT_GT(all.pressesWithout, 0) << "every press drew an advert: the seeds no longer cover the other way";
}

INSTANTIATE_TEST_SUITE_P(App, EndToEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AdsOff" : "AdsOn");
                         });
