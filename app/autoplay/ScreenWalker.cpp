#include "app/autoplay/ScreenWalker.h"

#include "engine/core/Engine.h"
#include "engine/core/Translate.h"
#include "engine/ui/UIButton.h"
#include "engine/render/UIImage.h"
#include "engine/render/UIText.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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

// The words of a label drawn on another shown object, such as a button's caption.
std::string ScreenWalker::textUnder(std::string_view parent, std::string_view child) const {
    GameObject* p = shown(parent);
    GameObject* o = p ? p->findChild(child) : nullptr;
    const auto* text = o && o->activeInHierarchy() ? o->getComponent<engine::UIText>() : nullptr;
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
            advertCounted_ = false;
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
            // One advert, however many taps its close button took.
            if (!std::exchange(advertCounted_, true)) ++counts_.advertsClosed;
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
    if (shown("ParentsCheck") || shown("ParentsSettings")) return "parents";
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
        onParentsSettings(input);
        return;
    }
    if (shown("ParentsCheck")) {
        onParentsCheck(input);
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
    if (calmWanted_) {
        if (tap(input, "ParentsButton")) return;
        // A title with no corner for grown-ups: it plays on as things are.
        calmWanted_.reset();
    }
    tap(input, "GoButton");
}

namespace {

// The two numbers of the sum on show added up, whatever words a translation
// puts round them; nothing when it does not show exactly two.
std::optional<int> sumShown(const std::string& question) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < question.size();) {
        if (question[i] < '0' || question[i] > '9') {
            ++i;
            continue;
        }
        int n = 0;
        for (; i < question.size() && question[i] >= '0' && question[i] <= '9' && n < 100000; ++i)
            n = n * 10 + (question[i] - '0');
        numbers.push_back(n);
    }
    if (numbers.size() != 2) return std::nullopt;
    return numbers[0] + numbers[1];
}

} // namespace

// Opened only for calm play, otherwise closed as it is. Each tap is chosen
// from what the pad shows now, so a new sum after a wrong answer is simply
// the next sum to type.
void ScreenWalker::onParentsCheck(engine::Input& input) {
    const std::optional<int> sum = calmWanted_ ? sumShown(textUnder("ParentsCheck", "Question")) : std::nullopt;
    if (!sum) {
        // A sum it cannot read leaves the settings as they are.
        calmWanted_.reset();
        tap(input, "CheckCloseButton");
        return;
    }
    const std::string answer = std::to_string(*sum);
    const std::string typed = textUnder("ParentsCheck", "Entry");
    if (typed == answer) {
        if (tap(input, "PadOk")) ++counts_.sumsTyped;
    } else if (answer.starts_with(typed)) {
        tap(input, "PadDigit" + std::string(1, answer[typed.size()]));
    } else {
        tap(input, "PadDelete");
    }
}

void ScreenWalker::onParentsSettings(engine::Input& input) {
    if (calmWanted_) {
        const std::string caption = textUnder("CalmSwitch", "Caption");
        const bool on = caption == engine::tr("Calm play: on");
        // Words it does not know: it leaves the switch alone.
        if ((on || caption == engine::tr("Calm play: off")) && on != *calmWanted_) {
            if (tap(input, "CalmSwitch")) ++counts_.calmSwitchTaps;
            return;
        }
        calmWanted_.reset();
    }
    tap(input, "ParentsCloseButton");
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
