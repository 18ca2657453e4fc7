#include "app/Autoplayer.h"

#include "app/MemoryUse.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIImage.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRouter.h"
#include "game/shared/StoredKeys.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace app {

using engine::GameObject;
using engine::ObjectHandle;
using engine::UIButton;

namespace {

// A box counts as risen once it stands this far above where it hangs.
constexpr float kRisen = 0.01f;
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

std::uint64_t key(ObjectHandle h) { return (std::uint64_t(h.index) << 32) | h.generation; }

const char* buttonFor(Autoplayer::OnResults press) {
    switch (press) {
    case Autoplayer::OnResults::Replay: return "ReplayButton";
    case Autoplayer::OnResults::ChooseTables: return "ChooseTablesButton";
    case Autoplayer::OnResults::Back: return "BackButton";
    }
    return "ReplayButton";
}

} // namespace

// What it finds on the screen this frame.
struct Autoplayer::Scene {
    const GameObject* question[2] = {};
    const GameObject* boxes[4] = {};
    const GameObject* panel = nullptr;
    const GameObject* player = nullptr;
    const UIButton* moveLeft = nullptr;
    const UIButton* moveRight = nullptr;
    const UIButton* jump = nullptr;
    const UIButton* bomb = nullptr;
    const engine::UIImage* bombPicture = nullptr;
    const UIButton* replay = nullptr;
    const UIButton* chooseTables = nullptr;
    const UIButton* back = nullptr;
    std::vector<const GameObject*> zombies, coins, bombs;

    bool isGame() const {
        for (const GameObject* b : boxes)
            if (!b) return false;
        return question[0] && question[1];
    }
    const UIButton* button(std::string_view name) const {
        if (name == "ReplayButton") return replay;
        if (name == "ChooseTablesButton") return chooseTables;
        if (name == "BackButton") return back;
        return nullptr;
    }
};

int Autoplayer::Board::rightSlot() const {
    for (int s = 0; s < 4; ++s)
        if (products[std::size_t(s)] == product()) return s;
    return -1;
}

Autoplayer::Autoplayer(Settings settings, std::unique_ptr<engine::InputSource> inner)
    : settings_(settings), inner_(std::move(inner)),
      random_(static_cast<std::mt19937::result_type>(settings.seed ^ (settings.seed >> 32))),
      accuracy_(settings.accuracy), walker_(ScreenWalker::Settings{settings.tables}) {
    if (settings_.randomInput) randomInput_ = std::make_unique<RandomInput>(RandomInput::Settings{settings_.seed});
}

Autoplayer::~Autoplayer() = default;

std::optional<int> Autoplayer::readNumber(const GameObject& box, const std::vector<std::string_view>& places) {
    int value = 0;
    bool anyDigit = false;
    for (std::string_view name : places) {
        const GameObject* place = box.findChild(name);
        const auto* picture = place ? place->getComponent<engine::SpriteRenderer>() : nullptr;
        if (!picture || !picture->sprite) return std::nullopt;
        const std::string& shown = picture->sprite->name;
        if (shown == "blankBox") {
            // A blank after a digit would make no printed number.
            if (anyDigit) return std::nullopt;
            continue;
        }
        if (shown.size() != 6 || shown.rfind("digit", 0) != 0 || shown[5] < '0' || shown[5] > '9') return std::nullopt;
        value = value * 10 + (shown[5] - '0');
        anyDigit = true;
    }
    if (!anyDigit) return std::nullopt;
    return value;
}

std::optional<Autoplayer::Board> Autoplayer::readBoard(const GameObject* const (&questionBoxes)[2],
                                                       const GameObject* const (&answerBoxes)[4]) {
    Board board;
    for (int q = 0; q < 2; ++q) {
        if (!questionBoxes[q]) return std::nullopt;
        auto n = readNumber(*questionBoxes[q], {"one", "two"});
        if (!n) return std::nullopt;
        board.factors[std::size_t(q)] = *n;
    }
    for (int s = 0; s < 4; ++s) {
        if (!answerBoxes[s]) return std::nullopt;
        auto n = readNumber(*answerBoxes[s], {"one", "two", "three"});
        if (!n) return std::nullopt;
        board.products[std::size_t(s)] = *n;
    }
    return board;
}

void Autoplayer::lookAround(engine::Engine& engine, Scene& scene) {
    static constexpr const char* kBoxNames[4] = {"AnswerBox_1", "AnswerBox_2", "AnswerBox_3", "AnswerBox_4"};
    for (const GameObject* o : engine.objectsInOrder()) {
        if (o->isPendingDestroy()) continue;
        const std::string& name = o->name();
        const bool root = o->parent() == nullptr;
        if (root) {
            if (name == "QuestionBox1") scene.question[0] = o;
            else if (name == "QuestionBox2") scene.question[1] = o;
            else if (name == "goldCoin") scene.coins.push_back(o);
            else if (name == "bomb") scene.bombs.push_back(o);
            else
                for (int s = 0; s < 4; ++s)
                    if (name == kBoxNames[s]) scene.boxes[s] = o;
            if (o->tag() == "Player" && !scene.player) scene.player = o;
            if (o->tag() == "Enemy") scene.zombies.push_back(o);
        }
        if (name == "gameOverScreen") scene.panel = o;
        const UIButton* button = nullptr;
        auto find = [&]() -> const UIButton* {
            if (!button) button = o->getComponent<UIButton>();
            return button;
        };
        if (name == "MoveLeft") scene.moveLeft = find();
        else if (name == "MoveRight") scene.moveRight = find();
        else if (name == "JumpButton") scene.jump = find();
        else if (name == "BombButton") {
            scene.bomb = find();
            scene.bombPicture = o->getComponent<engine::UIImage>();
        } else if (name == "ReplayButton") scene.replay = find();
        else if (name == "ChooseTablesButton") scene.chooseTables = find();
        else if (name == "BackButton") scene.back = find();
    }
}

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

void Autoplayer::watch(engine::Engine& engine, const Scene& scene) {
    const bool panel = scene.panel && scene.panel->activeInHierarchy();
    // Behind a modal panel (a pause) the field stands still: a box butted
    // just before it showed rises only after it goes, and what it was butted
    // on is what showed before the panel.
    if (!engine.ui().topmostModal() || boards_.size() < 3) {
        boards_.push_front(readBoard(scene.question, scene.boxes));
        panelWas_.push_front(panel);
    }
    while (boards_.size() > 3) boards_.pop_back();
    while (panelWas_.size() > 3) panelWas_.pop_back();

    auto firstSight = [this](const std::vector<const GameObject*>& objects, int& count) {
        for (const GameObject* o : objects) {
            if (seen_.insert(key(o->handle())).second) {
                seenHandles_.push_back(o->handle());
                ++count;
            }
        }
    };
    firstSight(scene.zombies, counts_.zombiesSpawned);
    firstSight(scene.bombs, counts_.bombsDropped);
    firstSight(scene.coins, counts_.coinsSeen);
    if (counts_.frames % 600 == 0) {
        std::erase_if(seenHandles_, [&](ObjectHandle h) {
            if (engine.isAlive(h)) return false;
            seen_.erase(key(h));
            return true;
        });
    }

    // A touch starts a box's bump in a physics step; the bump first moves it
    // in the next frame, so the box is first seen risen two polls after the
    // one that read the question it was butted on. A right box has the next
    // question shown in between.
    for (int s = 0; s < 4; ++s) {
        const bool up = scene.boxes[s]->position().y > boxRestY_[std::size_t(s)] + kRisen;
        const bool butted = up && !boxUp_[std::size_t(s)];
        boxUp_[std::size_t(s)] = up;
        if (!butted) continue;
        buttFrame_[std::size_t(s)] = counts_.frames;
        if (boards_.size() < 3 || !boards_[2] || panelWas_[2]) continue;
        const Board& board = *boards_[2];
        const int table = board.factors[0];
        if (board.products[std::size_t(s)] == board.product()) {
            ++counts_.right;
            if (table >= 1 && table <= 12) {
                ++tally_.asked[std::size_t(table - 1)];
                if (!wrongSinceRight_) {
                    ++tally_.correct[std::size_t(table - 1)];
                    ++counts_.credited;
                }
            }
            wrongSinceRight_ = false;
        } else {
            ++counts_.wrong;
            wrongSinceRight_ = true;
            attemptJudged_ = true;
        }
    }

    // The answer that ends the game shows the panel in the frame it is
    // counted, so its box is seen rising one poll after the panel: the game's
    // tally is taken then.
    if (finishing_) {
        ++counts_.gamesFinished;
        finished_.push_back(tally_);
        // Behind the panel nothing more is counted.
        tally_ = {};
        finishing_ = false;
        if (onGameFinished_) onGameFinished_(*this);
    }
    if (panel && !panelShown_) {
        finishing_ = true;
        panelFrames_ = 0;
        press_ = nextResultsPress();
        if (press_ == OnResults::Back) walker_.visitReportCard();
    }
    panelShown_ = panel;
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
        // Pressed again after each pause, in case a press did not take.
        if (++panelFrames_ % std::max(1, settings_.resultsPause) == 0)
            panel_.press(input, scene.button(buttonFor(press_)));
    }
    if (!scene.player) {
        releaseAll(input);
        calm_ = !finishing_ && (!panelShown_ || panelFrames_ >= kPanelSettleFrames);
        return;
    }
    const engine::Vec3 me = scene.player->position();
    groundY_ = std::min(groundY_, me.y);
    const bool grounded = me.y < groundY_ + 0.05f && std::abs(me.y - lastPlayerY_) < 0.02f;
    lastPlayerY_ = me.y;
    if (grounded) lastGroundedFrame_ = counts_.frames;
    calm_ = counts_.frames <= lastGroundedFrame_ + kCalmAirFrames && !finishing_ &&
            (!panelShown_ || panelFrames_ >= kPanelSettleFrames);
    const bool walking = left_.down || right_.down;
    stillFrames_ = walking && grounded && std::abs(me.x - lastPlayerX_) < 1e-4f ? stillFrames_ + 1 : 0;
    lastPlayerX_ = me.x;

    if (const auto& board = boards_.front(); board && (!decidedFor_ || *decidedFor_ != *board || attemptJudged_))
        choose(*board);
    const int target = panelShown_ ? -1 : target_;

    // A zombie close by: a bomb, if the button is lit.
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

    // A coin near by comes first: it goes if left lying.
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
    if (!coin) {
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
    }

    float goal = me.x;
    float stop = kBoxStop;
    if (coin) {
        goal = coin->position().x;
        stop = kCoinStop;
    } else if (target >= 0) {
        goal = scene.boxes[target]->position().x;
    }
    const float dx = goal - me.x;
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
    if (!coin && target >= 0 && std::abs(dx) < kJumpReach && grounded) {
        const std::size_t s = std::size_t(target);
        const bool still = std::abs(scene.boxes[target]->position().y - boxRestY_[s]) < kRisen;
        const bool unlocked = buttFrame_[s] == 0 || counts_.frames >= buttFrame_[s] + kBumpFrames;
        if (still && unlocked && counts_.frames >= lastJumpFrame_ + kJumpEveryFrames) {
            jump_.press(input, scene.jump);
            lastJumpFrame_ = counts_.frames;
        }
    }
}

void Autoplayer::releaseAll(engine::Input& input) {
    for (Finger* f : {&left_, &right_, &jump_, &bomb_, &panel_}) f->lift(input);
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
         << " cards=" << walker_.counts().reportCards;
    return line.str();
}

} // namespace app
