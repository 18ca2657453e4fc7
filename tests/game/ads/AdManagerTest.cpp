/*
 * Runs the advert manager inside a real engine against a scripted advert service and checks which
 * calls reach that service, in what order and on which frame. Program wires the pieces together; a
 * test then steps frames, raises the shared showAnAd flag or calls the manager, and reads the
 * recorded calls and caught log lines. The script sets at which poll a banner or placement becomes
 * ready, where 0 means never for the banner. Start-up happens on the first frame, so tests change
 * the manager's fields before it and look at later behaviour after it.
 */
#include "engine/ads/ScriptedAdService.h"
#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"
#include "game/layouts/AdsBuilder.h"
#include "game/layouts/LayoutKit.h"
#include "game/shared/GameState.h"
#include "game/shared/StoredKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using game::AdManager;
using Content = ScriptedAdService::Content;

namespace {

// An engine whose adverts come from a scripted service, with the log caught
// and two screens that both place an ad manager.
struct Program {
    Engine engine;
    // Borrowed: the engine owns the service, so this pointer is good for as long as the engine
    // keeps it.
    ScriptedAdService* ads;
    std::vector<std::string> log;

    // The stored switch, the service, the platform and the log sink are all in place before the
    // start screen is built, so the manager meets the finished set-up on its first frame.
    explicit Program(ScriptedAdService::Script script = {}, PlatformName platform = PlatformName::Other,
                     bool adsOffAtStart = false) {
        if (adsOffAtStart) engine.prefs().setInt(game::StoredKeys::kAdsOff, 1);
        auto service = std::make_unique<ScriptedAdService>(script);
        // Taken before the move, because the unique_ptr is null afterwards.
        ads = service.get();
        engine.setAdService(std::move(service));
        engine.setPlatform(platform);
        // The sink holds this, so a Program has to stay at the address where it was built.
        engine.log().setSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        for (const char* name : {"first", "second"})
            engine.addScreen(name, [](Engine& e) {
                game::LayoutKit kit(e);
                buildAdManager(kit);
            });
        engine.startScreen(0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    // Needs a living manager; the start screen places one, so this works even before the first
    // frame.
    AdManager& manager() { return *AdManager::instance(engine).get(); }
    int normalAdLines() const { return static_cast<int>(std::count(log.begin(), log.end(), "Normal Ad Plays")); }
    // The calls after the start-up's initialisation and banner.
    std::vector<std::string> fullScreenCalls() const {
        // Drops what starts with "initialise" and what contains "Banner" with a capital B, which
        // covers isBannerReady, setBannerPosition, showBanner and hideBanner.
        std::vector<std::string> out;
        for (const auto& c : ads->calls)
            if (!c.starts_with("initialise") && c.find("Banner") == std::string::npos) out.push_back(c);
        return out;
    }
};

} // namespace

TEST(AdManager, FieldsStartWithTheirDefaults) {
    Program p;
    AdManager& m = p.manager();
    EXPECT_EQ(m.banner_ad, "BannerTimeTableAd");
    EXPECT_EQ(m.video_ad, "video");
    EXPECT_EQ(m.rewarded_video_ad, "rewardedVideo");
    EXPECT_FALSE(m.testMode());
    EXPECT_EQ(m.gameId, AdManager::kIosGameId);
    // Were the two identifiers equal, the platform cases in the next test could not tell one from
    // the other.
    EXPECT_STRNE(AdManager::kIosGameId, AdManager::kAndroidGameId);
}

TEST(AdManager, StartUpInitialisesBothServicesWithThePlatformsIdentifierThenShowsTheBanner) {
    struct Case {
        PlatformName platform;
        std::string expectedId;
    };
    const Case cases[] = {
        {PlatformName::Android, AdManager::kAndroidGameId},
        {PlatformName::IPhone, AdManager::kIosGameId},
        {PlatformName::Other, AdManager::kIosGameId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedId);
        Program p({}, c.platform);
        EXPECT_TRUE(p.ads->calls.empty()) << "nothing is called before the first frame";
        p.frames(1);
        const std::vector<std::string> expected = {
            "initialise " + c.expectedId + " live",
            "initialiseBanner " + c.expectedId + " live",
            "isBannerReady BannerTimeTableAd",
            "setBannerPosition bottomCenter",
            "showBanner BannerTimeTableAd",
        };
        EXPECT_EQ(p.ads->calls, expected);
        EXPECT_EQ(p.manager().gameId, c.expectedId);
        p.frames(120);
        // 120 frames are two seconds, room for eight more quarter-second polls if the routine had
        // not ended.
        EXPECT_EQ(p.ads->calls.size(), expected.size()) << "a shown banner is never asked for again";
    }
}

TEST(AdManager, OnAnotherSystemAGameIdSetOnTheScreenIsKept) {
    Program p;
    // Set before the first frame, since that is when start-up passes the identifier on.
    p.manager().gameId = "7654321";
    p.frames(1);
    ASSERT_GE(p.ads->calls.size(), 2u);
    EXPECT_EQ(p.ads->calls[0], "initialise 7654321 live");
    EXPECT_EQ(p.ads->calls[1], "initialiseBanner 7654321 live");
}

TEST(AdManager, TheBannerIsAskedForEveryQuarterSecondUntilReadyThenShownOnce) {
    Program p({.bannerReadyAtPoll = 5});
    std::vector<double> pollTimes;
    int seen = 0;
    for (int frame = 0; frame < 240; ++frame) {
        p.frames(1);
        const int polls = p.ads->count("isBannerReady");
        // Catches up to the service's count, stamping each new poll with the time of the frame
        // that made it.
        for (; seen < polls; ++seen) pollTimes.push_back(p.engine.time());
    }
    ASSERT_EQ(pollTimes.size(), 5u);
    for (std::size_t i = 1; i < pollTimes.size(); ++i) {
        const double gap = pollTimes[i] - pollTimes[i - 1];
        // A wait can end only on a frame, so a poll may come up to one frame late: between 0.25
        // and about 0.267 seconds after the last.
        EXPECT_GE(gap, 0.25 - 1e-6) << "poll " << i;
        EXPECT_LE(gap, 0.25 + 1.0 / 60 + 1e-6) << "poll " << i;
    }
    EXPECT_EQ(p.ads->count("setBannerPosition"), 1);
    EXPECT_EQ(p.ads->count("showBanner"), 1);
    EXPECT_EQ(p.ads->calls.back(), "showBanner BannerTimeTableAd");
}

TEST(AdManager, ABannerThatNeverGetsReadyIsAskedForWithoutEnd) {
    Program p({.bannerReadyAtPoll = 0});
    p.frames(60 * 30);
    // 1800 frames are 30 seconds; four polls a second make 120, and 118 are enough to pass.
    EXPECT_GE(p.ads->count("isBannerReady"), 4 * 30 - 2);
    EXPECT_EQ(p.ads->count("showBanner"), 0);
}

TEST(AdManager, ARaisedFlagGivesOneAdvertAndIsClearedInTheSameFrame) {
    Program p;
    p.frames(1);
    auto& state = p.engine.state<game::GameState>();
    state.showAnAd = true;
    p.frames(1);
    EXPECT_FALSE(state.showAnAd);
    // Thirty more frames would show a second advert if the flag had been taken twice.
    p.frames(30);
    const std::vector<std::string> expected = {
        "isReady video", "getPlacementContent video", "isShowableAdvert video", "showContent video noCallback"};
    EXPECT_EQ(p.fullScreenCalls(), expected);
    EXPECT_EQ(p.normalAdLines(), 1);
}

TEST(AdManager, AWaitAsksEveryFrameUntilThePlacementIsReady) {
    Program p({.readyAtPoll = 10});
    p.frames(1);
    p.manager().ShowAd();
    // The first ask is at once; nine more frames bring the tenth.
    p.frames(8);
    // One ask inside ShowAd and one in each of eight frames make nine, one short of the scripted
    // ten.
    EXPECT_EQ(p.ads->count("isReady video"), 9);
    EXPECT_EQ(p.ads->count("showContent"), 0);
    p.frames(1);
    EXPECT_EQ(p.ads->count("isReady video"), 10);
    EXPECT_EQ(p.ads->count("showContent video"), 1);
    p.frames(30);
    // The total stays at ten, so the asking ends once the advert is shown.
    EXPECT_EQ(p.ads->count("isReady"), 10);
}

TEST(AdManager, NormalAdvertsLogOnceEachAndRewardedOnesNothing) {
    Program p;
    p.frames(1);
    // Three requests within one frame: none may replace another, so two normal adverts and one
    // rewarded advert must come out.
    p.manager().ShowAd();
    p.manager().ShowRewardedAd();
    p.manager().ShowAd();
    p.frames(5);
    EXPECT_EQ(p.normalAdLines(), 2);
    EXPECT_EQ(p.ads->count("showContent video noCallback"), 2);
    EXPECT_EQ(p.ads->count("showContent rewardedVideo withCallback"), 1);
    EXPECT_EQ(p.ads->count("getPlacementContent rewardedVideo"), 1);
    // The rewarded advert's end reaches AdFinished, which grants nothing.
    for (auto& finish : p.ads->finishCallbacks)
        if (finish) finish(AdResult::Completed);
    // The two lines are the normal adverts' own, so neither the rewarded advert nor its end logged
    // anything.
    EXPECT_EQ(p.log.size(), 2u);
}

TEST(AdManager, ContentThatIsNoAdvertOrMissingIsSkippedSilently) {
    struct Case {
        const char* name;
        Content content;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"other kind", Content::OtherKind, {"isReady video", "getPlacementContent video", "isShowableAdvert video"}},
        {"none", Content::None, {"isReady video", "getPlacementContent video"}},
    };
    for (const Case& c : cases)
        for (bool reward : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reward ? " rewarded" : " normal"));
            Program p({.content = c.content});
            p.frames(1);
            // The rewarded run borrows the name "video" so that one expected list serves both
            // runs; a manager that took the wrong field would ask for "unused" instead.
            p.manager().video_ad = reward ? "unused" : "video";
            p.manager().rewarded_video_ad = "video";
            reward ? p.manager().ShowRewardedAd() : p.manager().ShowAd();
            p.frames(30);
            // With no content the list stops a call earlier, as there is nothing to ask
            // isShowableAdvert about.
            EXPECT_EQ(p.fullScreenCalls(), c.calls);
            EXPECT_TRUE(p.log.empty());
        }
}

TEST(AdManager, ASecondManagerOnALaterScreenRemovesItselfAndTheFirstSurvivesLoads) {
    // A banner that is never ready keeps its routine polling, which lets the end of the test see
    // whether it outlived the loads.
    Program p({.bannerReadyAtPoll = 0});
    p.frames(1);
    AdManager* first = &p.manager();
    for (const char* screen : {"second", "first", "second"}) {
        SCOPED_TRACE(screen);
        // Both screens place a manager, so each load brings a copy; two frames give it time to
        // remove itself.
        p.engine.loadScreen(std::string_view(screen));
        p.frames(2);
        EXPECT_EQ(AdManager::instance(p.engine).get(), first);
        EXPECT_EQ(p.engine.findComponent<AdManager>(), first);
        int managers = 0;
        for (GameObject* o : p.engine.objectsInOrder())
            if (o->getComponent<AdManager>()) ++managers;
        EXPECT_EQ(managers, 1);
    }
    // The copies ran none of their set-up: one initialisation of each service.
    EXPECT_EQ(p.ads->count("initialise "), 1);
    EXPECT_EQ(p.ads->count("initialiseBanner"), 1);
    // The first one's banner routine still runs across the loads.
    const int polls = p.ads->count("isBannerReady");
    p.frames(60);
    EXPECT_GT(p.ads->count("isBannerReady"), polls);
}

TEST(AdManager, APendingWaitSurvivesAScreenLoad) {
    // At one ask a frame the sixtieth falls well after the load, which comes two frames into the
    // wait; 90 more frames are ample to reach it.
    Program p({.readyAtPoll = 60});
    p.frames(1);
    p.engine.state<game::GameState>().showAnAd = true;
    p.frames(2);
    p.engine.loadScreen(std::string_view("second"));
    p.frames(90);
    EXPECT_EQ(p.ads->count("showContent video"), 1);
    EXPECT_EQ(p.normalAdLines(), 1);
}

// The stored "adsOff" switch: on from the start nothing reaches the service;
// switched on later the banner goes and a pending wait is dropped.
TEST(AdManagerAdsOff, OnFromTheStartMakesNoServiceCallAtAll) {
    Program p({}, PlatformName::Other, true);
    auto& state = p.engine.state<game::GameState>();
    p.frames(2);
    state.showAnAd = true;
    p.frames(1);
    // The flag is cleared even with adverts off, so it cannot linger and set one off later.
    EXPECT_FALSE(state.showAnAd);
    p.manager().ShowAd();
    p.manager().ShowRewardedAd();
    p.frames(60);
    // front() is reached only when the check fails, and then the list is not empty.
    EXPECT_TRUE(p.ads->calls.empty()) << p.ads->calls.front();
    EXPECT_TRUE(p.manager().adsOff());
    EXPECT_EQ(p.normalAdLines(), 0);
}

TEST(AdManagerAdsOff, SwitchedOnMidRunHidesTheBannerOnceAndDropsAPendingWait) {
    // A thousand polls are far more than the frames run here, so the wait is still pending when
    // the switch flips.
    Program p({.readyAtPoll = 1000});
    p.frames(2);
    ASSERT_EQ(p.ads->count("showBanner"), 1);
    p.manager().ShowAd();
    p.frames(3);
    ASSERT_GT(p.ads->count("isReady video"), 0);
    p.engine.prefs().setInt(game::StoredKeys::kAdsOff, 1);
    p.frames(1);
    EXPECT_EQ(p.ads->count("hideBanner"), 1);
    // Counted after the hide: an unchanged size over 60 frames rules out further isReady asks, a
    // second hide and an advert from the raised flag.
    const std::size_t callsWhenOff = p.ads->calls.size();
    auto& state = p.engine.state<game::GameState>();
    state.showAnAd = true;
    p.frames(60);
    EXPECT_FALSE(state.showAnAd);
    EXPECT_EQ(p.ads->calls.size(), callsWhenOff);
}

TEST(AdManagerAdsOff, SwitchedOnBeforeTheBannerIsReadyStopsItsPollsWithoutAHide) {
    Program p({.bannerReadyAtPoll = 0});
    p.frames(30);
    ASSERT_GT(p.ads->count("isBannerReady"), 1);
    p.engine.prefs().setInt(game::StoredKeys::kAdsOff, 1);
    p.frames(1);
    // Counted one frame after the switch, once the manager has had a chance to see it.
    const int polls = p.ads->count("isBannerReady");
    p.frames(60);
    EXPECT_EQ(p.ads->count("isBannerReady"), polls);
    // No banner was ever shown, so there is none to hide.
    EXPECT_EQ(p.ads->count("hideBanner"), 0);
}

TEST(AdManagerAdsOff, SwitchedBackOffTheBannerReturnsWithoutASecondInitialise) {
    Program p;
    p.frames(2);
    p.engine.prefs().setInt(game::StoredKeys::kAdsOff, 1);
    p.frames(2);
    p.engine.prefs().setInt(game::StoredKeys::kAdsOff, 0);
    p.frames(2);
    EXPECT_EQ(p.ads->count("initialise "), 1);
    // One show from start-up and one after the switch went back, while the services were
    // initialised just once.
    EXPECT_EQ(p.ads->count("showBanner"), 2);
    EXPECT_FALSE(p.manager().adsOff());
    auto& state = p.engine.state<game::GameState>();
    state.showAnAd = true;
    p.frames(2);
    EXPECT_EQ(p.ads->count("showContent video"), 1);
}
