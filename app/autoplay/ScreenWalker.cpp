#include "app/autoplay/ScreenWalker.h"

#include "engine/core/Engine.h"
#include "engine/core/Translate.h"
#include "engine/ui/UIButton.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"

#include <algorithm>

namespace app {

using engine::GameObject;

namespace {

// The local advert service's full-screen card, its close button and its banner.
constexpr std::string_view kAdvert = "LocalAdvert";
constexpr std::string_view kAdvertClose = "Close";
constexpr std::string_view kBanner = "LocalBanner";
// The game screen's pause panel and its way back to the game.
constexpr std::string_view kPausePanel = "PausePanel";
constexpr std::string_view kResume = "ResumeButton";

constexpr std::string_view kTutorialPages[] = {"TutorialPage1", "TutorialPage2", "TutorialPage3"};

bool under(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

} // namespace

ScreenWalker::ScreenWalker(Settings settings) : settings_(std::move(settings)) {}

void ScreenWalker::scan(engine::Engine& engine, bool everything) {
    shown_.clear();
    advertShown_ = nullptr;
    advertClose_ = nullptr;
    pauseShown_ = nullptr;
    resume_ = nullptr;
    for (GameObject* o : engine.objectsInOrder()) {
        if (o->isPendingDestroy() || !o->activeInHierarchy()) continue;
        const std::string& name = o->name();
        if (name == kAdvert) {
            advertShown_ = o;
        } else if (name == kAdvertClose && advertShown_ && under(*o, *advertShown_)) {
            advertClose_ = o->getComponent<engine::UIButton>();
        } else if (name == kPausePanel) {
            pauseShown_ = o;
        } else if (name == kResume && pauseShown_ && under(*o, *pauseShown_)) {
            resume_ = o->getComponent<engine::UIButton>();
        } else if (name == kBanner) {
            counts_.bannerSeen = true;
        } else if (everything) {
            shown_.try_emplace(std::string_view(name), o);
        }
    }
}

GameObject* ScreenWalker::shown(std::string_view name) const {
    auto it = shown_.find(name);
    return it == shown_.end() ? nullptr : it->second;
}

const engine::UIButton* ScreenWalker::button(std::string_view name) const {
    GameObject* o = shown(name);
    return o ? o->getComponent<engine::UIButton>() : nullptr;
}

std::string ScreenWalker::textOf(std::string_view name) const {
    GameObject* o = shown(name);
    const auto* text = o ? o->getComponent<engine::UIText>() : nullptr;
    return text ? text->text : std::string();
}

std::string ScreenWalker::pictureOf(std::string_view name) const {
    GameObject* o = shown(name);
    const auto* picture = o ? o->getComponent<engine::UIImage>() : nullptr;
    return picture ? picture->spriteName() : std::string();
}

bool ScreenWalker::tap(engine::Input& input, std::string_view name) {
    const engine::UIButton* b = button(name);
    if (!b) return false;
    finger_.press(input, b);
    nextTap_ = frame_ + std::uint64_t(std::max(1, settings_.tapEveryFrames));
    return true;
}

bool ScreenWalker::walk(engine::Engine& engine, engine::Input& input, bool playField) {
    ++frame_;
    // A tap lasts one frame.
    finger_.lift(input);
    scan(engine, !playField);

    if (advertShown_) {
        if (advertShown_->handle() != advert_) {
            advert_ = advertShown_->handle();
            advertClosed_ = false;
            closeSeen_ = false;
        }
        if (advertClose_ && !closeSeen_) {
            // A moment to find the close button once it shows.
            closeSeen_ = true;
            nextTap_ = std::max(nextTap_, frame_ + std::uint64_t(settings_.tapEveryFrames));
        }
        if (advertClose_ && !advertClosed_ && frame_ >= nextTap_) {
            finger_.press(input, advertClose_);
            nextTap_ = frame_ + std::uint64_t(std::max(1, settings_.tapEveryFrames));
            advertClosed_ = true;
            ++counts_.advertsClosed;
        } else if (advertClose_ && advertClosed_ && frame_ >= nextTap_) {
            // The tap did not take: once more.
            advertClosed_ = false;
        }
        sight_ = "advert";
        return true;
    }
    if (pauseShown_) {
        if (!pauseWasShown_) {
            pauseWasShown_ = true;
            nextTap_ = std::max(nextTap_, frame_ + std::uint64_t(std::max(1, settings_.tapEveryFrames)));
        }
        // A tap that did not take is made again a moment later.
        if (resume_ && frame_ >= nextTap_) {
            finger_.press(input, resume_);
            nextTap_ = frame_ + std::uint64_t(std::max(1, settings_.tapEveryFrames));
            ++counts_.resumes;
        }
        return true;
    }
    pauseWasShown_ = false;
    if (playField) {
        screen_ = engine.currentScreen();
        sight_ = {};
        return false;
    }
    sight_ = lookingAt();
    if (engine.currentScreen() != screen_) {
        // A new screen: a look at it before the first tap.
        screen_ = engine.currentScreen();
        nextTap_ = frame_ + std::uint64_t(std::max(1, settings_.tapEveryFrames));
        cardFrames_ = 0;
    }
    if (shown("ReportCard") || shown("FactsPage")) ++cardFrames_;
    if (frame_ < nextTap_) return true;
    if (shown("GoButton")) onTitle(input);
    else if (shown("StartButton")) onSelection(input);
    return true;
}

std::string_view ScreenWalker::lookingAt() const {
    for (std::string_view page : kTutorialPages)
        if (shown(page)) return "tutorial";
    if (shown("ReportCard") || shown("FactsPage")) return "report card";
    if (shown("GoButton")) return "title";
    if (shown("StartButton")) return "selection";
    return "another screen";
}

void ScreenWalker::onTitle(engine::Input& input) {
    if (shown("SaveNotice")) {
        tap(input, "OkButton");
        return;
    }
    for (std::string_view page : kTutorialPages)
        if (shown(page)) {
            if (tap(input, "NextButton")) ++counts_.tutorialPages;
            return;
        }
    // Panels it never means to open are closed as they are.
    if (shown("ResetConfirmation")) {
        tap(input, "KeepButton");
        return;
    }
    if (shown("ParentsSettings")) {
        tap(input, "ParentsCloseButton");
        return;
    }
    if (shown("ParentsCheck")) {
        tap(input, "CheckCloseButton");
        return;
    }
    if (shown("ReportCard") || shown("FactsPage")) {
        onReportCard(input);
        return;
    }
    if (cardWanted_) {
        if (tap(input, "ReportCardButton")) {
            ++counts_.reportCards;
            cardWanted_ = false;
            cardFrames_ = 0;
            factsOpened_ = factPressed_ = false;
        }
        return;
    }
    tap(input, "GoButton");
}

void ScreenWalker::onReportCard(engine::Input& input) {
    if (shown("FactsPage")) {
        if (factPressed_) {
            tap(input, "TablesButton");
            return;
        }
        // A fact of the tables it plays.
        const int table = settings_.tables.empty() ? 7 : settings_.tables.front();
        if (tap(input, "Fact" + std::to_string(table) + "x8")) {
            factPressed_ = true;
            ++counts_.factsPressed;
        }
        return;
    }
    // The page of facts takes two taps and a look, well inside the time
    // the card is looked at, so the card closes when it always did.
    if (!factsOpened_) {
        if (tap(input, "FactsButton")) {
            factsOpened_ = true;
            ++counts_.factPages;
        }
        return;
    }
    if (cardFrames_ >= settings_.cardFrames) tap(input, "CloseButton");
}

void ScreenWalker::onSelection(engine::Input& input) {
    if (shown("selectATimeTable")) {
        tap(input, "CloseButton");
        return;
    }
    // The strategy sets are a child's own choice, never the autoplayer's:
    // opened by a random press, the panel is closed as it is.
    if (shown("StrategySets")) {
        tap(input, "SetsCloseButton");
        return;
    }
    // The report card is on the title, one screen back.
    if (cardWanted_) {
        tap(input, "BackButton");
        return;
    }
    if (settings_.tables.empty()) {
        if (textOf("selectTableText") == engine::tr("SELECT ALL TABLES")) {
            tap(input, "SelectAllButton");
            return;
        }
    } else {
        for (int t = 1; t <= 12; ++t) {
            const std::string name = "Table" + std::to_string(t);
            const std::string picture = pictureOf(name);
            if (picture.empty()) continue;
            const bool selected = picture != "deselectedButton";
            const bool wanted = std::find(settings_.tables.begin(), settings_.tables.end(), t) != settings_.tables.end();
            if (selected != wanted) {
                tap(input, name);
                return;
            }
        }
    }
    if (tap(input, "StartButton")) ++counts_.selections;
}

} // namespace app
