#include "app/autoplay/AutoplayerScene.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRouter.h"

#include <algorithm>

namespace app {

using autoplay::key;
using autoplay::kRisen;
using engine::GameObject;
using engine::ObjectHandle;
using engine::UIButton;

int Autoplayer::Board::rightSlot() const {
    for (int s = 0; s < 4; ++s)
        if (products[std::size_t(s)] == product()) return s;
    return -1;
}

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
        else if (name == "PractiseButton" && o->activeInHierarchy()) scene.practise = find();
        else if (name == "BackButton") scene.back = find();
    }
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
    countNewcomers(engine, scene);
    judgeButtedBoxes(scene);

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
        pressChosen_ = false;
    }
    panelShown_ = panel;
}

// Zombies, bombs and coins, each counted once however long it stays.
void Autoplayer::countNewcomers(const engine::Engine& engine, const Scene& scene) {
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
}

void Autoplayer::judgeButtedBoxes(const Scene& scene) {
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
}

} // namespace app
