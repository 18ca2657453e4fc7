#pragma once

#include "app/autoplay/Finger.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Input;
class UIButton;
} // namespace engine

namespace app {

// The autoplayer's way round the screens outside the play field, by taps on
// what is drawn, one at a time and a moment apart: the tutorial's pages, a
// notice about the saved progress, Play, the report card when it was asked
// to look at it (its table, then its page of facts, where it presses one
// fact's square, and the table again), the parents' corner when it was
// asked to set calm play (the sum read off the screen and typed on the pad,
// the calm switch pressed until its words say the state wanted, and closed),
// the tables to practise (or select-all) and start on the selection screen.
// A full-screen advert is closed with its own close button once that shows,
// on any screen, and the game's pause panel (the window lost its focus, or
// someone pressed pause) with its resume button. It reads only names, words
// and pictures of what is on show, never the game's components.
class ScreenWalker {
public:
    struct Settings {
        // The tables it picks; none means every table, by select-all.
        std::vector<int> tables;
        // Frames between two taps, and before the first on a new screen.
        int tapEveryFrames = 20;
        // How long it looks at the report card, both its pages, before
        // closing it.
        int cardFrames = 90;
    };

    struct Counts {
        int advertsClosed = 0;
        int resumes = 0; // taps on the pause panel's resume button
        int tutorialPages = 0;
        int reportCards = 0;
        int factPages = 0;    // visits to the report card's page of facts
        int factsPressed = 0; // squares pressed there
        int selections = 0; // presses of start on the selection screen
        int sumsTyped = 0;      // presses of OK on the parents' sum
        int calmSwitchTaps = 0; // presses of the calm switch
        bool bannerSeen = false;
    };

    explicit ScreenWalker(Settings settings);

    // One frame. True when the frame was its own: an advert or the pause
    // panel covers the screen, or the screen is not the play field.
    // `playField` says whether the play field is what the screen shows.
    bool walk(engine::Engine& engine, engine::Input& input, bool playField);
    // It goes to the title screen next and opens the report card there.
    void visitReportCard() { cardWanted_ = true; }
    // It goes to the title screen next and, through the parents' sum, sets
    // calm play on or off there; the parents' other controls it leaves alone.
    void setCalmPlay(bool on) { calmWanted_ = on; }
    void liftFinger(engine::Input& input) { finger_.lift(input); }

    const Counts& counts() const { return counts_; }
    // What the last walk found in front of it, in a word: "advert",
    // "tutorial", "report card", "parents", "title", "selection"; empty on
    // the play field.
    std::string_view sight() const { return sight_; }

private:
    void scan(engine::Engine& engine, bool everything);
    engine::GameObject* shown(std::string_view name) const;
    const engine::UIButton* button(std::string_view name) const;
    std::string textOf(std::string_view name) const;
    std::string pictureOf(std::string_view name) const;
    std::string textUnder(std::string_view parent, std::string_view child) const;
    bool tap(engine::Input& input, std::string_view name);
    std::string_view lookingAt() const;
    void onTitle(engine::Input& input);
    void onReportCard(engine::Input& input);
    void onSelection(engine::Input& input);
    void onParentsCheck(engine::Input& input);
    void onParentsSettings(engine::Input& input);

    Settings settings_;
    Counts counts_;
    Finger finger_{6};
    std::uint64_t frame_ = 0;
    std::uint64_t nextTap_ = 0;
    std::size_t screen_ = ~std::size_t(0);
    bool cardWanted_ = false;
    std::optional<bool> calmWanted_;
    std::string_view sight_;
    int cardFrames_ = 0;
    // This visit to the card: the page of facts opened, a square on it pressed.
    bool factsOpened_ = false;
    bool factPressed_ = false;
    engine::ObjectHandle advert_{};
    bool closeSeen_ = false;
    bool advertClosed_ = false;
    bool advertCounted_ = false; // its close was tapped

    // What this frame shows: the first shown object of each name, and the
    // advert with its close button.
    std::unordered_map<std::string_view, engine::GameObject*> shown_;
    engine::GameObject* advertShown_ = nullptr;
    const engine::UIButton* advertClose_ = nullptr;
    engine::GameObject* pauseShown_ = nullptr;
    const engine::UIButton* resume_ = nullptr;
    bool pauseWasShown_ = false;
};

} // namespace app
