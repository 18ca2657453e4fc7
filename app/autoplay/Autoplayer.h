#pragma once

#include "app/autoplay/Finger.h"
#include "app/autoplay/RandomInput.h"
#include "app/autoplay/ScreenWalker.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class UIButton;
} // namespace engine

namespace app {

// Plays the game as a child would, through the input layer only: it
// reads the question and the answer boxes from the digit sprites on show,
// walks the character under the box it chose with the move buttons (each held
// by a finger of its own), taps the jump button, runs to coins near it, taps
// the bomb button when a zombie comes close and the button is lit, and on the
// results panel, after a pause in which it still picks up coins and drops
// bombs, presses the button its setting names. Away from the play field, and
// over any advert, a ScreenWalker of its own finds the way back to a game.
// Every press goes to the point where the named button is drawn, so a
// control that is dimmed, hidden or wired wrongly fails it as it would fail
// a child. It never calls a component of the game nor reads the game
// controller's fields: all it knows it has seen on the screen, and its
// counts are its own observations.
class Autoplayer : public engine::InputSource {
public:
    // What to press when the results panel shows.
    // Practise: "Practise my tricky ones", a rematch of the facts due.
    enum class OnResults { Replay, ChooseTables, Back, Practise };

    struct Settings {
        // The chance of going for the right box at each attempt, 0 to 1.
        double accuracy = 1;
        // Each game draws its own accuracy instead, uniformly from
        // kLowestRandomAccuracy to 1.
        bool randomAccuracy = false;
        // Random presses, keys and pointers besides its own play.
        bool randomInput = false;
        // Seeds the autoplayer's own choices; the game's draws stay the game's.
        std::uint64_t seed = 1;
        OnResults onResults = OnResults::Replay;
        // When not empty, the presses made on the results panels in turn
        // (and round again), in place of `onResults`.
        std::vector<OnResults> resultsCycle;
        // At each return to the title by the back button it sets calm play
        // through the parents' corner, on for the round that follows, off
        // for the one after, and so on.
        bool calmEveryOtherRound = false;
        // Where a results panel offers "Practise my tricky ones" when its
        // turn is "Play again", and the panel before did not get it, that
        // is pressed instead.
        bool practiseWhenOffered = false;
        // The tables it picks on the selection screen; none: select-all.
        std::vector<int> tables;
        // How long the panel stays before the press, in frames.
        int resultsPause = 60;
        // Told what it has in front of it, in a word, each time that changes:
        // the walker's words off the field (see ScreenWalker::sight), "game"
        // while it plays, "results" while the results panel shows.
        std::function<void(std::string_view)> onSight;
    };

    // What it saw happen.
    struct Counts {
        std::uint64_t frames = 0;
        int right = 0;           // butted boxes that showed the product of the question on show
        int wrong = 0;           // butted boxes that showed another number
        int zombiesSpawned = 0;  // objects tagged "Enemy" that appeared
        int bombsDropped = 0;    // bombs that appeared
        int coinsSeen = 0;       // coins that appeared
        int gamesFinished = 0;   // times the results panel appeared
        int credited = 0;        // right boxes with no wrong one since the answer before, in a game
        int rematches = 0;       // presses of "Practise my tricky ones" on a results panel
        std::size_t peakObjects = 0; // the most live objects the engine held at a poll
        int answered() const { return right + wrong; }
    };

    // One game's right answers per table (element t - 1 for table t): all of
    // them, and those given with no wrong box since the answer before or
    // since the game began (what the game credits in its "correct" column).
    struct Tally {
        std::array<int, 12> asked{};
        std::array<int, 12> correct{};
    };

    // The question and the four answer boxes as the screen shows them.
    struct Board {
        std::array<int, 2> factors{};
        std::array<int, 4> products{};
        bool operator==(const Board&) const = default;
        int product() const { return factors[0] * factors[1]; }
        // The slot showing the product, or -1.
        int rightSlot() const;
    };

    // Below this a game would take most of an hour: at accuracy a, a game of
    // n questions takes n / a attempts.
    static constexpr double kLowestRandomAccuracy = 0.2;

    explicit Autoplayer(Settings settings, std::unique_ptr<engine::InputSource> inner = nullptr);
    ~Autoplayer() override;

    void poll(engine::Engine& engine, engine::Input& input) override;

    const Settings& settings() const { return settings_; }
    const Counts& counts() const { return counts_; }
    // What it did on the other screens.
    const ScreenWalker::Counts& walkCounts() const { return walker_.counts(); }
    // The tally of each finished game, taken when its panel appeared, and the
    // tally of the game being played (empty once its panel shows).
    const std::vector<Tally>& finishedGames() const { return finished_; }
    const Tally& currentGame() const { return tally_; }
    // The accuracy of the game being played.
    double accuracy() const { return accuracy_; }
    // Called when a game's tally is taken, its results panel on show.
    void setOnGameFinished(std::function<void(const Autoplayer&)> call) { onGameFinished_ = std::move(call); }
    // What the random hand did; null without one.
    const RandomInput* randomInput() const { return randomInput_.get(); }

    // "frames=... answered=... right=... wrong=... coins=... zombies=...
    // bombs=... games=... adverts=... banner=yes|no credited=...
    // peakObjects=... peakRssKb=... cards=... rematches=...", coins being the stored coins
    // now, adverts those it closed, peakRssKb the process's peak resident
    // memory so far (-1 when unknown) and cards the report cards it opened.
    std::string summaryLine(engine::Engine& engine) const;

    // The number shown by the digit places `places` (direct children) of
    // `box`: "digit0" to "digit9" are digits, "blankBox" an empty place.
    // Nothing when a place is missing, shows another picture, or when every
    // place is empty.
    static std::optional<int> readNumber(const engine::GameObject& box, const std::vector<std::string_view>& places);
    // Nothing when any of the six numbers cannot be read.
    static std::optional<Board> readBoard(const engine::GameObject* const (&questionBoxes)[2],
                                          const engine::GameObject* const (&answerBoxes)[4]);

private:
    struct Scene;
    void lookAround(engine::Engine& engine, Scene& scene);
    void startGame(const Scene& scene);
    void watch(engine::Engine& engine, const Scene& scene);
    void countNewcomers(const engine::Engine& engine, const Scene& scene);
    void judgeButtedBoxes(const Scene& scene);
    void play(engine::Engine& engine, engine::Input& input, const Scene& scene);
    // Whether the character stands on the ground; also keeps calm_ and the
    // count of frames it walked without moving.
    bool followCharacter(engine::Vec3 me);
    void bombNearbyZombie(engine::Input& input, const Scene& scene, engine::Vec3 me);
    const engine::GameObject* coinToChase(engine::Engine& engine, const Scene& scene, engine::Vec3 me);
    void walk(engine::Input& input, const Scene& scene, float dx, float stop, bool grounded);
    void jumpUnder(engine::Input& input, const Scene& scene, int target);
    void choose(const Board& board);
    OnResults nextResultsPress();
    // What the panel on show gets pressed, once it has settled.
    void chooseResultsPress(const Scene& scene);
    void releaseAll(engine::Input& input);
    void see(std::string_view sight);

    Settings settings_;
    std::unique_ptr<engine::InputSource> inner_;
    std::mt19937 random_;
    double accuracy_ = 1;
    std::unique_ptr<RandomInput> randomInput_;
    std::function<void(const Autoplayer&)> onGameFinished_;
    Counts counts_;
    Tally tally_;
    std::vector<Tally> finished_;
    bool wrongSinceRight_ = false;

    // --- this game
    engine::ObjectHandle game_{};
    std::array<float, 4> boxRestY_{};
    std::array<bool, 4> boxUp_{};
    std::array<std::uint64_t, 4> buttFrame_{};
    std::deque<std::optional<Board>> boards_; // the last few frames', newest first
    std::deque<bool> panelWas_;
    bool panelShown_ = false;
    bool finishing_ = false;
    int panelFrames_ = 0;
    std::optional<Board> decidedFor_;
    int target_ = -1; // the slot it goes for
    bool attemptJudged_ = true;
    float groundY_ = 1e9f;
    float lastPlayerY_ = 0;
    float lastPlayerX_ = 0;
    std::uint64_t lastGroundedFrame_ = 0;
    int stillFrames_ = 0;
    // Nothing judged could go unseen if the screen changed now.
    bool calm_ = true;
    std::uint64_t lastBombFrame_ = 0;
    std::uint64_t lastJumpFrame_ = 0;
    engine::ObjectHandle chasedCoin_{};
    std::uint64_t chaseSince_ = 0;
    std::set<std::uint64_t> ignoredCoins_;
    std::set<std::uint64_t> seen_; // zombies, bombs and coins already counted
    std::vector<engine::ObjectHandle> seenHandles_;

    OnResults press_ = OnResults::Replay; // on the panel on show
    std::size_t pressesMade_ = 0;
    bool pressChosen_ = false;
    bool practisedLast_ = false;
    bool calmRound_ = false; // what it last set calm play to

    ScreenWalker walker_;
    std::string_view sight_;
    Finger left_{1}, right_{2}, jump_{3}, bomb_{4}, panel_{5};
};

} // namespace app
