#include "app/autoplay/Autoplayer.h"

#include "app/MemoryUse.h"
#include "app/autoplay/AutoplayerScene.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace app {

using autoplay::key;
using autoplay::kRisen;
using engine::GameObject;
using engine::ObjectHandle;
using engine::UIButton;

namespace {

// Close enough below a box to jump for it, and where walking stops.
constexpr float kJumpReach = 0.5f;
constexpr float kBoxStop = 0.3f;
constexpr float kCoinStop = 0.2f;
// Coins worth a detour: this near along the ground, and fallen this low.
constexpr float kCoinRange = 4.5f;
constexpr float kCoinLowY = -1.2f;
constexpr int kCoinChaseFrames = 180;
// Coins this near the screen's side edges are left alone.
constexpr float kViewMargin = 0.6f;
// A zombie this near makes it drop a bomb, at most one a second.
constexpr float kZombieNearX = 2.5f;
constexpr float kZombieNearY = 3.0f;
constexpr int kBombEveryFrames = 60;
// A butted box bumps for 1.5 s and judges no touch meanwhile.
constexpr int kBumpFrames = 95;
// One jump at a time: the character may not have left the ground by the next frame.
constexpr int kJumpEveryFrames = 15;
// A box is reached 8 frames after the character left the ground at the
// soonest (its rise is seen 10 polls after the last on the ground), so a
// screen left this soon after leaving the ground loses no answer.
constexpr int kCalmAirFrames = 3;
// A box is seen risen two polls after the touch that judged it.
constexpr int kPanelSettleFrames = 4;
// Holding a move button this long without going anywhere, it lets go and
// tries again: another finger's release may have stopped the walk.
constexpr int kStuckFrames = 30;

const char* buttonFor(Autoplayer::OnResults press) {
    switch (press) {
    case Autoplayer::OnResults::Replay: return "ReplayButton";
    case Autoplayer::OnResults::ChooseTables: return "ChooseTablesButton";
    case Autoplayer::OnResults::Back: return "BackButton";
    case Autoplayer::OnResults::Practise: return "PractiseButton";
    }
    return "ReplayButton";
}

} // namespace

Autoplayer::Autoplayer(Settings settings, std::unique_ptr<engine::InputSource> inner)
    : settings_(settings), inner_(std::move(inner)),
      random_(static_cast<std::mt19937::result_type>(settings.seed ^ (settings.seed >> 32))),
      accuracy_(settings.accuracy), walker_(ScreenWalker::Settings{settings.tables}) {
    if (settings_.randomInput) randomInput_ = std::make_unique<RandomInput>(RandomInput::Settings{settings_.seed});
}

Autoplayer::~Autoplayer() = default;

void Autoplayer::poll(engine::Engine& engine, engine::Input& input) {
    if (inner_) inner_->poll(engine, input);
    ++counts_.frames;
    // Taps last one frame: the finger goes up where it went down.
    for (Finger* f : {&jump_, &bomb_, &panel_}) f->lift(input);

    counts_.peakObjects = std::max(counts_.peakObjects, engine.objectCount());

    Scene scene;
    lookAround(engine, scene);
    if (walker_.walk(engine, input, scene.isGame())) {
        // Nothing is steered behind an advert, and off the field there is
        // nothing to steer.
        releaseAll(input);
        if (!scene.isGame()) game_ = {};
        calm_ = true;
        see(walker_.sight());
    } else {
        if (scene.boxes[0]->handle() != game_) startGame(scene);
        watch(engine, scene);
        see(panelShown_ ? "results" : "game");
        play(engine, input, scene);
    }
    if (randomInput_) randomInput_->poll(engine, input, calm_);
}

void Autoplayer::see(std::string_view sight) {
    if (sight == sight_) return;
    sight_ = sight;
    if (settings_.onSight) settings_.onSight(sight);
}

void Autoplayer::startGame(const Scene& scene) {
    game_ = scene.boxes[0]->handle();
    for (int s = 0; s < 4; ++s) {
        boxRestY_[std::size_t(s)] = scene.boxes[s]->position().y;
        boxUp_[std::size_t(s)] = false;
        buttFrame_[std::size_t(s)] = 0;
    }
    boards_.clear();
    panelWas_.clear();
    panelShown_ = false;
    finishing_ = false;
    panelFrames_ = 0;
    decidedFor_.reset();
    target_ = -1;
    attemptJudged_ = true;
    groundY_ = 1e9f;
    tally_ = {};
    wrongSinceRight_ = false;
    if (settings_.randomAccuracy)
        accuracy_ = std::uniform_real_distribution<double>(kLowestRandomAccuracy, 1.0)(random_);
    stillFrames_ = 0;
    chasedCoin_ = {};
    ignoredCoins_.clear();
}

void Autoplayer::choose(const Board& board) {
    const int right = board.rightSlot();
    std::bernoulli_distribution goRight(accuracy_);
    if (right >= 0 && goRight(random_)) {
        target_ = right;
    } else {
        // One of the other three, each as likely.
        std::vector<int> others;
        for (int s = 0; s < 4; ++s)
            if (s != right) others.push_back(s);
        target_ = others[std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(random_)];
    }
    decidedFor_ = board;
    attemptJudged_ = false;
}

void Autoplayer::play(engine::Engine& engine, engine::Input& input, const Scene& scene) {
    // The game is over but the field goes on: until the panel's button is
    // pressed it still picks up coins and bombs zombies, and butts no box.
    if (panelShown_) {
        const int pause = std::max(1, settings_.resultsPause);
        ++panelFrames_;
        // The panel's buttons show in its first frames: "Practise my tricky
        // ones" only once the panel has looked at the schedule.
        if (!pressChosen_ && panelFrames_ >= std::min(kPanelSettleFrames, pause)) chooseResultsPress(scene);
        // Pressed again after each pause, in case a press did not take.
        if (panelFrames_ % pause == 0) panel_.press(input, scene.button(buttonFor(press_)));
    }
    if (!scene.player) {
        releaseAll(input);
        calm_ = !finishing_ && (!panelShown_ || panelFrames_ >= kPanelSettleFrames);
        return;
    }
    const engine::Vec3 me = scene.player->position();
    const bool grounded = followCharacter(me);

    if (const auto& board = boards_.front(); board && (!decidedFor_ || *decidedFor_ != *board || attemptJudged_))
        choose(*board);
    const int target = panelShown_ ? -1 : target_;

    bombNearbyZombie(input, scene, me);
    // A coin near by comes first: it goes if left lying.
    const GameObject* coin = coinToChase(engine, scene, me);

    float goal = me.x;
    float stop = kBoxStop;
    if (coin) {
        goal = coin->position().x;
        stop = kCoinStop;
    } else if (target >= 0) {
        goal = scene.boxes[target]->position().x;
    }
    const float dx = goal - me.x;
    walk(input, scene, dx, stop, grounded);
    if (!coin && target >= 0 && std::abs(dx) < kJumpReach && grounded) jumpUnder(input, scene, target);
}

bool Autoplayer::followCharacter(engine::Vec3 me) {
    groundY_ = std::min(groundY_, me.y);
    const bool grounded = me.y < groundY_ + 0.05f && std::abs(me.y - lastPlayerY_) < 0.02f;
    lastPlayerY_ = me.y;
    if (grounded) lastGroundedFrame_ = counts_.frames;
    calm_ = counts_.frames <= lastGroundedFrame_ + kCalmAirFrames && !finishing_ &&
            (!panelShown_ || panelFrames_ >= kPanelSettleFrames);
    const bool walking = left_.down || right_.down;
    stillFrames_ = walking && grounded && std::abs(me.x - lastPlayerX_) < 1e-4f ? stillFrames_ + 1 : 0;
    lastPlayerX_ = me.x;
    return grounded;
}

// A zombie close by: a bomb, if the button is lit.
void Autoplayer::bombNearbyZombie(engine::Input& input, const Scene& scene, engine::Vec3 me) {
    const bool lit = scene.bombPicture && scene.bombPicture->spriteName() == "bombOn";
    for (const GameObject* z : scene.zombies) {
        const engine::Vec3 at = z->position();
        if (std::abs(at.x - me.x) < kZombieNearX && std::abs(at.y - me.y) < kZombieNearY && lit &&
            counts_.frames >= lastBombFrame_ + kBombEveryFrames) {
            bomb_.press(input, scene.bomb);
            lastBombFrame_ = counts_.frames;
            break;
        }
    }
}

const GameObject* Autoplayer::coinToChase(engine::Engine& engine, const Scene& scene, engine::Vec3 me) {
    const GameObject* coin = nullptr;
    if (const GameObject* chased = engine.get(chasedCoin_); chased && !chased->isPendingDestroy()) {
        if (counts_.frames - chaseSince_ < kCoinChaseFrames) coin = chased;
        else ignoredCoins_.insert(key(chasedCoin_));
    }
    // Only what is on screen: a coin flung out of sight is out of reach.
    engine::Vec2 viewCentre{0, 0}, viewHalf{8.8f, 5.f};
    if (const engine::Camera* camera = engine.mainCamera()) {
        const engine::Vec3 at = camera->gameObject().position();
        viewCentre = {at.x, at.y};
        viewHalf = camera->halfExtents();
    }
    auto inView = [&](engine::Vec3 at) {
        return std::abs(at.x - viewCentre.x) < viewHalf.x - kViewMargin &&
               std::abs(at.y - viewCentre.y) < viewHalf.y;
    };
    if (coin && !inView(coin->position())) coin = nullptr;
    if (coin) return coin;
    float best = kCoinRange;
    for (const GameObject* c : scene.coins) {
        const engine::Vec3 at = c->position();
        const float dx = std::abs(at.x - me.x);
        if (at.y < kCoinLowY && dx < best && inView(at) && !ignoredCoins_.contains(key(c->handle()))) {
            best = dx;
            coin = c;
        }
    }
    if (coin) {
        chasedCoin_ = coin->handle();
        chaseSince_ = counts_.frames;
    }
    return coin;
}

// Towards a goal dx away along the ground, stopping within `stop` of it.
void Autoplayer::walk(engine::Input& input, const Scene& scene, float dx, float stop, bool grounded) {
    // In the air it lets go: the character rises into the boxes when it
    // jumps, and drifting sideways up there would butt a neighbour.
    if (!grounded) {
        left_.lift(input);
        right_.lift(input);
    } else if (stillFrames_ > kStuckFrames) {
        // Going nowhere: a finger lost on the other button may hold the
        // character back, and a press and release of it lets that go.
        const bool wasRight = right_.down;
        left_.lift(input);
        right_.lift(input);
        (wasRight ? left_ : right_).press(input, wasRight ? scene.moveLeft : scene.moveRight);
        stillFrames_ = 0;
    } else if (dx > stop) {
        left_.lift(input);
        right_.press(input, scene.moveRight);
    } else if (dx < -stop) {
        right_.lift(input);
        left_.press(input, scene.moveLeft);
    } else {
        left_.lift(input);
        right_.lift(input);
    }
}

// Under the target box: a jump, once the box hangs still and takes touches again.
void Autoplayer::jumpUnder(engine::Input& input, const Scene& scene, int target) {
    const std::size_t s = std::size_t(target);
    const bool still = std::abs(scene.boxes[target]->position().y - boxRestY_[s]) < kRisen;
    const bool unlocked = buttFrame_[s] == 0 || counts_.frames >= buttFrame_[s] + kBumpFrames;
    if (still && unlocked && counts_.frames >= lastJumpFrame_ + kJumpEveryFrames) {
        jump_.press(input, scene.jump);
        lastJumpFrame_ = counts_.frames;
    }
}

void Autoplayer::releaseAll(engine::Input& input) {
    for (Finger* f : {&left_, &right_, &jump_, &bomb_, &panel_}) f->lift(input);
}

void Autoplayer::chooseResultsPress(const Scene& scene) {
    pressChosen_ = true;
    press_ = nextResultsPress();
    // In place of a "Play again", so a round is as many games as ever.
    const bool practise =
        press_ == OnResults::Replay && settings_.practiseWhenOffered && scene.practise && !practisedLast_;
    practisedLast_ = practise;
    if (practise) {
        press_ = OnResults::Practise;
        ++counts_.rematches;
    }
    if (press_ == OnResults::Back) {
        walker_.visitReportCard();
        if (settings_.calmEveryOtherRound) walker_.setCalmPlay(calmRound_ = !calmRound_);
    }
}

Autoplayer::OnResults Autoplayer::nextResultsPress() {
    const auto& cycle = settings_.resultsCycle;
    if (cycle.empty()) return settings_.onResults;
    return cycle[pressesMade_++ % cycle.size()];
}

std::string Autoplayer::summaryLine(engine::Engine& engine) const {
    std::ostringstream line;
    line << "autoplay: frames=" << counts_.frames << " answered=" << counts_.answered() << " right=" << counts_.right
         << " wrong=" << counts_.wrong << " coins=" << engine.prefs().getInt(game::StoredKeys::kCoins)
         << " zombies=" << counts_.zombiesSpawned << " bombs=" << counts_.bombsDropped
         << " games=" << counts_.gamesFinished << " adverts=" << walker_.counts().advertsClosed
         << " banner=" << (walker_.counts().bannerSeen ? "yes" : "no") << " credited=" << counts_.credited
         << " peakObjects=" << counts_.peakObjects << " peakRssKb=" << MemoryUse::now().peakRssKb
         << " cards=" << walker_.counts().reportCards << " rematches=" << counts_.rematches;
    return line.str();
}

} // namespace app
