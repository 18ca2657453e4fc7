// Calm play set the way a parent sets it, through the title's corner for
// grown-ups: the sum read off the screen and typed on the pad, the calm
// switch pressed until its words say so. In this process, so that the store
// can be looked at after, and the games played in between.
#include "app/autoplay/Autoplayer.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/UIText.h"
#include "game/layouts/Screens.h"
#include "game/screens/parentsArea.h"
#include "game/shared/ScreenNames.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using app::Autoplayer;
using app::ScreenWalker;
using game::StoredKeys;

engine::GameObject* shownNamed(engine::Engine& e, const std::string& name) {
    for (engine::GameObject* o : e.objectsInOrder())
        if (o->name() == name && o->activeInHierarchy() && !o->isPendingDestroy()) return o;
    return nullptr;
}

std::map<std::string, long> stored(const engine::MemoryPrefs& prefs) {
    std::map<std::string, long> out;
    for (const std::string& k : prefs.keys()) out[k] = prefs.getInt(k);
    return out;
}

// A first start already behind it: no tutorial covers the title.
void pastTheTutorial(engine::MemoryPrefs& prefs) { prefs.setInt(StoredKeys::kTutorial, 1); }

// The walker alone on the title, each frame a walk of its own, with a hook
// that may meddle with the pad before the walker's tap.
struct WalkerOnly : engine::InputSource {
    ScreenWalker walker{ScreenWalker::Settings{{3, 7}}};
    std::function<void(engine::Engine&)> meddle;
    void poll(engine::Engine& e, engine::Input& input) override {
        if (meddle) meddle(e);
        walker.walk(e, input, false);
    }
};

struct Title {
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    WalkerOnly* hand = nullptr;

    explicit Title(int calmStored) {
        pastTheTutorial(prefs);
        prefs.setInt(StoredKeys::kCalmPlay, calmStored);
        engine.setPrefs(&prefs);
        game::registerScreens(engine);
        auto source = std::make_unique<WalkerOnly>();
        hand = source.get();
        engine.setInputSource(std::move(source));
        engine.startScreen(0);
        // The title stores its own first settings as it starts.
        engine.runFrame();
    }
    // Frames until it has left the title for the selection screen.
    void untilSelection() {
        for (int i = 0; i < 60 * 60 && engine.screenName(engine.currentScreen()) != game::kSelectQuestionsScreen; ++i)
            engine.runFrame();
    }
};

struct SwitchCase {
    const char* label;
    int stored;  // calm play in the store before
    bool wanted; // what the walker is asked to set
    // What meddles with the pad while the walker types, given the parents' corner.
    enum class Meddle { None, WrongAnswer, Slip } meddle = Meddle::None;
    int taps;    // presses of the calm switch expected
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.label; }

class CalmSwitchThroughTheCorner : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CalmSwitchThroughTheCorner, SetsOnlyCalmPlayAndGoesOnToPlay) {
    const SwitchCase& c = GetParam();
    Title t(c.stored);
    t.hand->walker.setCalmPlay(c.wanted);
    const auto before = stored(t.prefs);
    std::vector<std::string> sums;
    bool meddled = false;
    t.hand->meddle = [&](engine::Engine& e) {
        engine::GameObject* check = shownNamed(e, "ParentsCheck");
        if (!check) return;
        game::parentsArea* parents = nullptr;
        for (engine::GameObject* o : e.objectsInOrder())
            if (auto* p = o->getComponent<game::parentsArea>()) parents = p;
        ASSERT_NE(parents, nullptr);
        const std::string question = check->findChild("Question")->getComponent<engine::UIText>()->text;
        if (sums.empty() || sums.back() != question) sums.push_back(question);
        const std::string typed = check->findChild("Entry")->getComponent<engine::UIText>()->text;
        if (meddled || typed.empty()) return;
        meddled = true;
        if (c.meddle == SwitchCase::Meddle::WrongAnswer) {
            // OK pressed on the first digit alone: a wrong answer, and a new sum.
            parents->submit();
        } else if (c.meddle == SwitchCase::Meddle::Slip) {
            // A digit that cannot come next in the answer.
            const std::string answer = std::to_string(parents->answer());
            parents->digit(answer.size() > typed.size() && answer[typed.size()] == '9' ? 8 : 9);
        }
    };
    t.untilSelection();
    EXPECT_EQ(t.engine.screenName(t.engine.currentScreen()), game::kSelectQuestionsScreen) << "it went on to play";

    auto expected = before;
    expected[StoredKeys::kCalmPlay] = c.wanted ? 1 : 0;
    EXPECT_EQ(stored(t.prefs), expected) << "calm play, and nothing else the parents choose, is set";
    const auto& walked = t.hand->walker.counts();
    EXPECT_EQ(walked.sumsTyped, 1) << "one right answer took it in";
    EXPECT_EQ(walked.calmSwitchTaps, c.taps);
    EXPECT_EQ(sums.size(), c.meddle == SwitchCase::Meddle::WrongAnswer ? 2u : 1u)
        << "a wrong answer is followed by a new sum, which it answered";
}

INSTANTIATE_TEST_SUITE_P(
    App, CalmSwitchThroughTheCorner,
    ::testing::Values(SwitchCase{"OnFromOff", 0, true, SwitchCase::Meddle::None, 1},
                      SwitchCase{"OffFromOn", 1, false, SwitchCase::Meddle::None, 1},
                      SwitchCase{"OnAlreadyOn", 1, true, SwitchCase::Meddle::None, 0},
                      SwitchCase{"AfterAWrongAnswer", 0, true, SwitchCase::Meddle::WrongAnswer, 1},
                      SwitchCase{"AfterASlipOnThePad", 0, true, SwitchCase::Meddle::Slip, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Back to the title after every game: calm play goes on for one game and
// off for the next, and each game is what the store says it was.
TEST(AutoplayCalmRounds, PlaysCalmGamesAndPlainOnesInTurnAndCountsThemTruly) {
    engine::MemoryPrefs prefs;
    pastTheTutorial(prefs);
    prefs.setInt(StoredKeys::kAdsOff, 1);
    engine::Engine engine;
    engine.setPrefs(&prefs);
    game::registerScreens(engine);
    Autoplayer::Settings s;
    s.accuracy = 0.7;
    s.seed = 5;
    s.tables = {3, 7};
    s.resultsCycle = {Autoplayer::OnResults::Back};
    s.calmEveryOtherRound = true;
    auto owned = std::make_unique<Autoplayer>(s);
    Autoplayer& player = *owned;
    engine.setInputSource(std::move(owned));

    struct Game {
        long calm = -1; // calm play in the store as it began
        Autoplayer::Counts before, after;
        long askedBefore = 0, askedAfter = 0, correctBefore = 0, correctAfter = 0;
    };
    std::vector<Game> games;
    auto record = [&](long& asked, long& correct) {
        asked = correct = 0;
        for (int t = 1; t <= 12; ++t) {
            asked += prefs.getInt(StoredKeys::totQues(t));
            correct += prefs.getInt(StoredKeys::corr(t));
        }
    };
    player.setOnGameFinished([&](const Autoplayer& a) {
        if (games.empty()) return;
        games.back().after = a.counts();
        record(games.back().askedAfter, games.back().correctAfter);
    });
    engine.startScreen(0);
    std::size_t lastScreen = ~std::size_t(0);
    for (int i = 0; i < 60 * 60 * 10 && player.counts().gamesFinished < 4; ++i) {
        engine.runFrame();
        const std::size_t now = engine.currentScreen();
        if (now != lastScreen && engine.screenName(now) == game::kGameScreen) {
            Game g;
            g.calm = prefs.getInt(StoredKeys::kCalmPlay);
            g.before = player.counts();
            record(g.askedBefore, g.correctBefore);
            games.push_back(g);
        }
        lastScreen = now;
    }
    ASSERT_EQ(player.counts().gamesFinished, 4);
    ASSERT_EQ(games.size(), 4u);
    for (std::size_t n = 0; n < games.size(); ++n) {
        SCOPED_TRACE("game " + std::to_string(n + 1));
        const Game& g = games[n];
        EXPECT_EQ(g.calm, n % 2 == 1 ? 1 : 0) << "plain first, then calm and plain in turn";
        const int wrong = g.after.wrong - g.before.wrong;
        const int zombies = g.after.zombiesSpawned - g.before.zombiesSpawned;
        EXPECT_GT(wrong, 0) << "a game with no wrong box shows nothing of calm play";
        EXPECT_EQ(zombies, g.calm == 1 ? 0 : wrong) << "calm play lets no zombie loose";
        EXPECT_EQ(g.askedAfter - g.askedBefore, g.after.right - g.before.right);
        EXPECT_EQ(g.correctAfter - g.correctBefore, g.after.credited - g.before.credited);
    }
    // On before the second game, off before the third, on before the fourth.
    EXPECT_EQ(player.walkCounts().sumsTyped, 3);
    EXPECT_EQ(player.walkCounts().calmSwitchTaps, 3);
    EXPECT_EQ(prefs.getInt(StoredKeys::kAdsOff), 1) << "the adverts switch is left alone";
    EXPECT_EQ(prefs.getInt(StoredKeys::kNoRepeats), 0);
    EXPECT_EQ(prefs.getInt(StoredKeys::kGameLength), 0);
}

} // namespace
