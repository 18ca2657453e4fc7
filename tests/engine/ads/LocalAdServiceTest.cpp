/*
 * Drives the local advert service through a headless engine, one simulated frame at a time, and
 * checks when adverts become ready, what presses reach while a card is up, and how an advert's end
 * is reported. Program builds the engine, the service and screens whose button counts the presses
 * that get through. A test initialises the service, waits just over a second, hands its content to
 * showContent and then taps or presses Escape, and the callback appends the outcome to results.
 * The banner tests use the same start-up wait but look at the strip object and its text instead.
 */
#include "engine/ads/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;

namespace {

// The order of the cards matters: the tests expect the first shown to be the times table card and
// the next, in the queue or in the banner, the coin card.
HouseAdverts cards() {
    HouseAdverts a;
    a.cards = {{makeSprite("nine"), "Try the 9 times table!"}, {makeSprite("coin"), "Coins buy bombs!"}};
    a.cardFrame = makeSprite("frame");
    a.bannerFrame = makeSprite("strip");
    a.closeButton = makeSprite("close");
    return a;
}

// A headless engine on the simulated 60 fps clock with the local service and
// one screen that has a full-screen button, to see what a press reaches.
struct Program {
    Engine engine;
    // Borrowed: the engine takes ownership in the constructor, and this pointer is only taken so
    // that tests can reach the service afterwards.
    LocalAdService* ads;
    int screenClicks = 0;
    std::vector<AdResult> results;

    // The screen builders and button handlers capture this, so a Program has to stay where it was
    // built. Tests keep it as a local and never copy or move it.
    Program() {
        auto service = std::make_unique<LocalAdService>(engine, cards());
        ads = service.get();
        engine.setAdService(std::move(service));
        // Both screens are built alike; "b" is there so that the banner test has another screen to
        // load.
        for (const char* name : {"a", "b"})
            engine.addScreen(name, [this](Engine& e) {
                GameObject& o = e.createObject("ScreenButton");
                auto& rt = o.addComponent<RectTransform>();
                rt.size = {1280, 720};
                auto& button = o.addComponent<UIButton>();
                button.onClick.push_back([this] { ++screenClicks; });
                // With Escape as a shortcut, an Escape that slips past a card raises screenClicks
                // just as a stray tap does.
                button.shortcuts = {Key::Escape};
            });
        engine.startScreen(0);
    }
    // Runs whole frames until the engine clock has moved on by s. The small tolerance keeps
    // rounding in the summed frame times from costing an extra frame when the clock lands a hair
    // below the target.
    void seconds(double s) {
        const double until = engine.time() + s;
        while (engine.time() < until - 1e-9) engine.runFrame();
    }
    // A tap that the next frame takes.
    void pushTap(Vec2 at) {
        engine.input().pushPointer({PointerEvent::Kind::Down, 0, at});
        engine.input().pushPointer({PointerEvent::Kind::Up, 0, at});
    }
    void tap(Vec2 at) {
        pushTap(at);
        engine.runFrame();
    }
    // Centre of the close button on screen. It uses EXPECT and an early return because the ASSERT
    // macros can't be used in a function that returns a value.
    Vec2 closeSpot() {
        UIButton* close = ads->player().closeButton();
        EXPECT_NE(close, nullptr);
        if (!close) return {};
        const Rect r = close->rect().screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapClose() { tap(closeSpot()); }
    // Asks for content and shows it, without running a frame. An ASSERT that fails here leaves
    // only this function, so the calling test runs on and fails at its own checks too.
    void showOne() {
        const auto content = ads->getPlacementContent("video");
        ASSERT_TRUE(content);
        ASSERT_TRUE(ads->isShowableAdvert(*content));
        ads->showContent(*content, [this](AdResult r) { results.push_back(r); });
    }
};

} // namespace

TEST(LocalAdService, IsReadyAboutASecondAfterTheFirstInitialiseOnTheGameClock) {
    Program p;
    p.engine.runFrame();
    EXPECT_FALSE(p.ads->isReady("video")) << "not before initialise";
    // Time that passes before initialise counts for nothing: two seconds is longer than the
    // start-up wait, yet nothing is ready.
    p.seconds(2);
    EXPECT_FALSE(p.ads->isReady("video"));
    EXPECT_FALSE(p.ads->isBannerReady("banner"));
    p.ads->initialise("1234567", false);
    p.seconds(0.9);
    p.ads->initialiseBanner("1234567", false); // a second initialise restarts nothing
    EXPECT_FALSE(p.ads->isReady("video"));
    EXPECT_FALSE(p.ads->getPlacementContent("video"));
    // Now 1.05 s after the first initialise but only 0.15 s after the second, so being ready
    // proves that the second call did not restart the wait.
    p.seconds(0.15);
    EXPECT_TRUE(p.ads->isReady("video"));
    EXPECT_TRUE(p.ads->isReady("rewardedVideo"));
    EXPECT_TRUE(p.ads->isBannerReady("banner"));
}

TEST(LocalAdService, OnlyContentItHandedOutIsAShowableAdvert) {
    Program p;
    p.ads->initialise("1234567", false);
    p.seconds(1.1);
    const auto content = p.ads->getPlacementContent("video");
    ASSERT_TRUE(content);
    EXPECT_TRUE(p.ads->isShowableAdvert(*content));
    // Same id but another kind: the id alone is not enough to pass as an advert.
    AdContent other = *content;
    other.kind = AdContentKind::Other;
    EXPECT_FALSE(p.ads->isShowableAdvert(other));
    // Right kind but an id that was not handed out.
    AdContent forged = *content;
    forged.id += 5;
    EXPECT_FALSE(p.ads->isShowableAdvert(forged));
    // showContent has to refuse such content by itself, even when the caller skipped the
    // isShowableAdvert check.
    p.ads->showContent(other, {});
    EXPECT_FALSE(p.ads->player().showing());
}

TEST(LocalAdService, AnAdvertIsModalItsCloseButtonComesLateAndItsEndIsReported) {
    struct Case {
        const char* name;
        double closeAt; // seconds after showing
        AdResult result;
    };
    // The result depends on how long the card was up when closed: a little over 3 s counts as
    // skipped, a little over 6 s as completed.
    const Case cases[] = {{"closed early", 3.2, AdResult::Skipped}, {"watched to the end", 6.1, AdResult::Completed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.ads->initialise("1234567", false);
        p.seconds(1.1);
        p.showOne();
        p.engine.runFrame();
        EXPECT_TRUE(p.ads->player().showing());
        EXPECT_FALSE(p.ads->isReady("video")) << "one advert at a time";
        EXPECT_EQ(p.ads->player().cardText(), "Try the 9 times table!");
        // Presses anywhere, Escape included, reach nothing under the card.
        p.tap({20, 20});
        p.tap({640, 690});
        p.engine.input().pushKeyPress(Key::Escape);
        p.engine.runFrame();
        // Four single frames have run since showing, so this ends about 2.57 s in, before the
        // close button is due.
        p.seconds(2.5);
        EXPECT_FALSE(p.ads->player().closeVisible());
        // Brings the total to just past closeAt. For 3.2 this waits 40 frames, which with the 154
        // already run makes 194, or about 3.23 s.
        p.seconds(c.closeAt - 2.5 - 2.0 / 60);
        EXPECT_TRUE(p.ads->player().closeVisible());
        // Even after 6.1 s nothing has been reported: a card that has run its length still waits
        // for the player to close it.
        EXPECT_TRUE(p.results.empty());
        p.tapClose();
        EXPECT_EQ(p.results, std::vector<AdResult>{c.result});
        EXPECT_EQ(p.screenClicks, 0);
        EXPECT_FALSE(p.ads->player().showing());
        EXPECT_TRUE(p.ads->isReady("video"));
        p.tap({20, 20});
        EXPECT_EQ(p.screenClicks, 1) << "the screen takes presses again";
    }
}

TEST(LocalAdService, EscapeClosesTheAdvertOnceItsCloseButtonShows) {
    Program p;
    p.ads->initialise("1234567", false);
    p.seconds(1.1);
    p.showOne();
    // Long enough for the close button but short of the full length, hence Skipped below.
    p.seconds(3.1);
    ASSERT_TRUE(p.ads->player().closeVisible());
    p.engine.input().pushKeyPress(Key::Escape);
        p.engine.runFrame();
    EXPECT_EQ(p.results, std::vector<AdResult>{AdResult::Skipped});
}

TEST(LocalAdService, TwoAdvertsHandedOverTogetherShowOneAfterTheOther) {
    Program p;
    p.ads->initialise("1234567", false);
    p.seconds(1.1);
    p.showOne();
    // Handed over before any frame runs, so the second content is taken while the first is not yet
    // finished and has to wait its turn.
    p.showOne();
    p.seconds(3.1);
    p.tapClose();
    EXPECT_EQ(p.results.size(), 1u);
    // The frame that closes the first card already shows the second, with no gap in which the
    // screen could take a press.
    EXPECT_TRUE(p.ads->player().showing());
    EXPECT_EQ(p.ads->player().cardText(), "Coins buy bombs!");
    EXPECT_FALSE(p.ads->player().closeVisible()) << "the second card waits for its own close button";
    p.seconds(3.1);
    p.tapClose();
    EXPECT_EQ(p.results.size(), 2u);
    EXPECT_FALSE(p.ads->player().showing());
}

// A second press in the frame that closes the advert (a double tap on the
// close button, a quick tap beside it, Escape twice) meets what is on screen
// once the card is gone: the screen, or the next card when one was waiting.
// It neither reaches the closed card again nor is lost; and a move held
// through the close steers from that same frame on.
TEST(LocalAdService, APressInTheFrameOfTheCloseReachesWhatIsUnderTheCard) {
    enum class Close { Tap, Escape };
    enum class Then { TapBeside, TapClose, Escape };
    struct Case {
        const char* name;
        Close close;
        Then then;
        bool anotherWaiting;
        // Presses the screen's button should have counted after the single frame: 1 when nothing
        // waits, 0 when the next card takes the second press.
        int screenClicks;
    };
    const Case cases[] = {
        {"tap the close, then beside the card", Close::Tap, Then::TapBeside, false, 1},
        {"a double tap on the close", Close::Tap, Then::TapClose, false, 1},
        {"Escape, then a tap", Close::Escape, Then::TapBeside, false, 1},
        {"Escape twice", Close::Escape, Then::Escape, false, 1},
        {"a double tap with another advert waiting", Close::Tap, Then::TapClose, true, 0},
        {"Escape twice with another advert waiting", Close::Escape, Then::Escape, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.ads->initialise("1234567", false);
        p.seconds(1.1);
        p.showOne();
        if (c.anotherWaiting) p.showOne();
        p.seconds(3.1);
        ASSERT_TRUE(p.ads->player().closeVisible());
        // Measured before any press is queued, since the button can't be asked for its place once
        // the card has closed.
        const Vec2 close = p.closeSpot();
        // Stands for a direction held down throughout; the last check reads it back.
        p.engine.input().setAxis("Horizontal", 1.f);
        // Keys are taken before the pointer in a frame, so each close comes
        // before its second press.
        if (c.close == Close::Escape) p.engine.input().pushKeyPress(Key::Escape);
        else p.pushTap(close);
        if (c.then == Then::Escape) p.engine.input().pushKeyPress(Key::Escape);
        else p.pushTap(c.then == Then::TapClose ? close : Vec2{20, 20});
        // Both presses are handled in this one frame, which is what the test is about.
        p.engine.runFrame();
        EXPECT_EQ(p.results.size(), 1u) << "the first card closes once";
        EXPECT_EQ(p.screenClicks, c.screenClicks);
        EXPECT_EQ(p.ads->player().showing(), c.anotherWaiting);
        if (c.anotherWaiting) {
            EXPECT_EQ(p.ads->player().cardText(), "Coins buy bombs!");
            EXPECT_FALSE(p.ads->player().closeVisible()) << "the next card's close comes late too";
        }
        // The axis reads 0 while a card is up and gets its held value back in the very frame in
        // which the last card goes.
        EXPECT_EQ(p.engine.input().axis("Horizontal"), c.anotherWaiting ? 0.f : 1.f);
    }
}

TEST(LocalAdService, TheBannerSitsInItsStripTurnsItsCardsAndStaysOverEveryNewScreen) {
    Program p;
    p.ads->initialiseBanner("1234567", false);
    p.seconds(1.1);
    p.ads->setBannerPosition(BannerPosition::BottomCenter);
    p.ads->showBanner("banner");
    p.engine.runFrame();
    ASSERT_TRUE(p.ads->player().bannerShown());
    GameObject* strip = nullptr;
    for (GameObject* o : p.engine.objectsInOrder())
        if (o->name() == "LocalBanner") strip = o;
    ASSERT_NE(strip, nullptr);
    // Centred at the bottom of the 1280 by 720 screen: 320 + 640 / 2 = 640, and 656 + 64 = 720.
    EXPECT_EQ(strip->getComponent<RectTransform>()->screenRect(), (Rect{320, 656, 640, 64}));
    EXPECT_EQ(p.ads->player().bannerText(), "Try the 9 times table!");
    // Just over ten seconds is enough for one turn, from the first card to the second.
    p.seconds(10.1);
    EXPECT_EQ(p.ads->player().bannerText(), "Coins buy bombs!");

    // Only initialiseBanner was called in this test, so this also shows that it readies the
    // "video" placement.
    p.showOne();
    p.engine.loadScreen(std::string_view("b"));
    p.engine.runFrame(); // the load
    p.engine.runFrame(); // the new screen's first frame
    ASSERT_TRUE(p.ads->player().bannerShown());
    ASSERT_TRUE(p.ads->player().showing());
    // Drawn last of all, and the advert's panel still takes the presses.
    GameObject* root = p.engine.objectsInOrder().back();
    while (root->parent()) root = root->parent();
    EXPECT_EQ(root->name(), "LocalAdverts");
    for (GameObject* o : p.engine.objectsInOrder()) {
        if (o->name() == "ScreenButton") {
            // The new screen's button was made after the strip was first shown, yet has to come
            // before it in creation order for the strip to stay on top.
            EXPECT_LT(o->creationOrder(), strip->creationOrder());
        }
    }
    p.tap({20, 20});
    EXPECT_EQ(p.screenClicks, 0);
}

TEST(LocalAdService, HidingTheBannerRemovesItsStripAndShowingBringsItBack) {
    Program p;
    p.ads->hideBanner(); // none yet: nothing happens
    p.ads->initialiseBanner("1234567", false);
    p.seconds(1.1);
    p.ads->showBanner("banner");
    p.engine.runFrame();
    // Counts strip objects in the engine itself, so a leftover or doubled strip shows up even if
    // the player's own state looks right.
    auto strips = [&p] {
        int n = 0;
        for (GameObject* o : p.engine.objectsInOrder())
            if (o->name() == "LocalBanner") ++n;
        return n;
    };
    ASSERT_EQ(strips(), 1);
    p.ads->hideBanner();
    // A frame runs before each look, so the test doesn't require the strip to vanish within
    // hideBanner itself.
    p.engine.runFrame();
    EXPECT_FALSE(p.ads->player().bannerShown());
    EXPECT_EQ(p.ads->player().bannerText(), "");
    EXPECT_EQ(strips(), 0);
    p.ads->showBanner("banner");
    p.engine.runFrame();
    EXPECT_TRUE(p.ads->player().bannerShown());
    EXPECT_EQ(strips(), 1);
}
